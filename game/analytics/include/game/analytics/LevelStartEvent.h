#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// A normal level's start, with its level number (the player's level plus 1).
class LevelStartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelStartEvent";

    explicit LevelStartEvent(int level) : Level(level) {}

    const int Level;
};

}  // namespace Services::Analytics::Events
