#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/LevelProgress.h"
#include "game/analytics/MediationAdInfo.h"

#include "platform/analytics/AnalyticsParameter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Services::Analytics {

// Assembles one analytics-service event: a name and typed parameters in the
// order they were added (duplicates kept). Every adding operation returns the
// builder; a builder is used for one event and dropped after LogEvent.
// Building needs no lock; LogEvent goes through the current platform's
// FirebaseEventQueue.
class FirebaseEventBuilder {
public:
    using Parameter = Platform::AnalyticsParameter;

    // Text values are cut to this many UTF-16 units.
    static constexpr std::size_t kMaxTextUnits = 100;
    // The "ad_platform" text of this build's ad mediation.
    static constexpr std::string_view kAdPlatform = "desktop_mediation";

    explicit FirebaseEventBuilder(std::string eventName);

    // A builder for the name; with an extender, the extender's parameters come first.
    static FirebaseEventBuilder Handle(std::string eventName,
                                       const IAnalyticsEvent::IExtender* extender = nullptr);

    // "initial_config_version", "current_config_version", "adjust_id" (the
    // attribution id while that SDK is enabled, else ""), "ua_campaign_type",
    // "session_event_id", "session_id".
    FirebaseEventBuilder& WithContext(const GameContext& context);
    // "main_level_num".
    FirebaseEventBuilder& WithMainLevel(const GameContext& context);
    // "time_since_start": real seconds since the application started.
    FirebaseEventBuilder& TimeSinceStart();
    // "game_type" "main", then "level_num" when a level is given.
    FirebaseEventBuilder& OnLevel(std::optional<int> level = std::nullopt);
    // "duration_sec" and "move_count" when a progress is given; nothing otherwise.
    FirebaseEventBuilder& WithProgress(const std::optional<Models::LevelProgress>& progress);
    // "ad_platform".
    FirebaseEventBuilder& ADPlatform();
    // "ad_type".
    FirebaseEventBuilder& AdType(Models::AdType type);
    // "placement_id".
    FirebaseEventBuilder& AdPlacement(std::string_view placementId);
    // "duration".
    FirebaseEventBuilder& WithDuration(float duration);
    // The ad record's parameters; throws std::runtime_error when it has no waterfall.
    FirebaseEventBuilder& AdInfo(const Models::MediationAdInfo& info);

    FirebaseEventBuilder& AddParameter(std::string_view name, std::string_view value);
    FirebaseEventBuilder& AddParameter(std::string_view name, const char* value);
    FirebaseEventBuilder& AddParameter(std::string_view name, const std::string& value);
    FirebaseEventBuilder& AddParameter(std::string_view name, std::int64_t value);
    FirebaseEventBuilder& AddParameter(std::string_view name, int value);
    FirebaseEventBuilder& AddParameter(std::string_view name, double value);
    FirebaseEventBuilder& AddParameter(std::string_view name, float value);

    // The text cut to at most kMaxTextUnits UTF-16 units, only ever between
    // whole characters (a character outside the basic plane counts two units
    // and is never split; a byte that is not valid UTF-8 counts one).
    static std::string Truncate(std::string_view text);
    static std::optional<std::string> Truncate(const std::optional<std::string>& text);

    // Sends or queues the event (FirebaseEventQueue::LogEvent); a failed send
    // is thrown to the caller.
    void LogEvent();

    // Whether the analytics service has reported itself ready.
    static bool FirebaseReady();
    static void SetFirebaseReady();

    const std::string& EventName() const { return m_eventName; }
    const std::vector<Parameter>& Parameters() const { return m_parameters; }

private:
    std::string m_eventName;
    std::vector<Parameter> m_parameters;
};

}  // namespace Services::Analytics
