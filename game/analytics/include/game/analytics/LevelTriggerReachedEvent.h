#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A pin or a stage trigger of the level reported its stage ("level_pin_reached",
// "level_trigger_reached").
class LevelTriggerReachedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelTriggerReachedEvent";

    // Computed fields are read from the game when the record is made.
    LevelTriggerReachedEvent(std::string eventName, int stage);

    const int Stage;
    const int Level;
    const std::string LevelId;
    const std::string EventName;
};

}  // namespace Game::Analytics
