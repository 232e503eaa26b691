#pragma once

#include "game/analytics/FirebaseEvents.h"

#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <string_view>

namespace Game::Analytics {

// Counts the seconds of play over the life of the install in the stored text
// "SessionTime" (an unsigned decimal; unreadable text counts as 0) and tracks
// SessionTimeEvent every sessionTime seconds of the total, and with the
// current total when the app pauses, resumes or quits (applicationInOut).
// The start-up puts it on an object "SessionTimeUpdater", once per process;
// the object survives scene changes. Seconds while the app is paused
// (minimised) are not counted. Main thread only.
class SessionTimeUpdater final : public eng::Component {
public:
    ENG_COMPONENT(SessionTimeUpdater)

    static constexpr std::string_view kSessionTimeKey = "SessionTime";

    SessionTimeUpdater() = default;
    SessionTimeUpdater(const SessionTimeUpdater& other);

    static std::uint64_t SessionTime();
    static void SetSessionTime(std::uint64_t seconds);

    // One counted second with these switches: raises the total and tracks the
    // periodic event when due.
    static void CountSecond(const FirebaseEvents& switches);
    // The app paused, resumed or quit: tracks the current total when both
    // switches allow it.
    static void ReportApplicationInOut(const FirebaseEvents& switches);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine CountRoutine();

    // Copies start unsubscribed.
    eng::Subscription m_pauseSubscription;
    eng::Subscription m_quitSubscription;
};

}  // namespace Game::Analytics
