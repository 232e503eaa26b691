#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// A normal level's restart, with its level number (the player's level plus 1).
class LevelRestartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelRestartEvent";

    explicit LevelRestartEvent(int level) : Level(level) {}

    const int Level;
};

}  // namespace Services::Analytics::Events
