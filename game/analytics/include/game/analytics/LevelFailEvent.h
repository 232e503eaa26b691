#pragma once

#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/LevelProgress.h"

#include <optional>
#include <string_view>

namespace Services::Analytics::Events {

// A normal level failed, with its level number (the player's level plus 1).
class LevelFailEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelFailEvent";

    explicit LevelFailEvent(int level, std::optional<Models::LevelProgress> progress = std::nullopt)
        : Level(level), Progress(progress)
    {
    }

    const int Level;
    const std::optional<Models::LevelProgress> Progress;
};

}  // namespace Services::Analytics::Events
