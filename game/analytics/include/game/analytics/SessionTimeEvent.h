#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Game::Analytics {

// Seconds of play counted since the install.
class SessionTimeEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "SessionTimeEvent";

    // Analytics service "session_time" ("seconds" as a double, then the
    // context), backend "session_time" with the text {seconds:N}, and on
    // debug devices the line "Analytics: session_time {seconds:N}".
    class EventHandler final : public Services::Analytics::EventHandler<SessionTimeEvent>,
                               public Services::Analytics::IFirebaseEventHandler<SessionTimeEvent>,
                               public Services::Analytics::IOrlentaEventHandler<SessionTimeEvent>,
                               public Services::Analytics::IDebugEventHandler<SessionTimeEvent> {
    public:
        void TrackFirebaseEvent(const SessionTimeEvent& event,
                                const Services::Analytics::GameContext& context,
                                const IExtender* extender) const override;
        void TrackOrlentaEvent(const SessionTimeEvent& event,
                               const Services::Analytics::GameContext& context) const override;
        void TrackDebugEvent(const SessionTimeEvent& event,
                             const Services::Analytics::GameContext& context) const override;
    };

    explicit SessionTimeEvent(std::uint64_t seconds) : Seconds(seconds) {}

    // The one handler of this type, which the loader registers last.
    static const std::shared_ptr<EventHandler>& Handler();

    const std::uint64_t Seconds;
};

}  // namespace Game::Analytics
