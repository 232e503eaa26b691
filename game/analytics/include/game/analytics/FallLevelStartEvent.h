#pragma once

#include "game/analytics/FallbackLevelType.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A level loaded in place of the one that was due.
class FallLevelStartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "FallLevelStartEvent";

    FallLevelStartEvent(Game::Analytics::FallbackLevelType type, int level, std::string levelId,
                        std::string replaceLevelId);

    const int Level;
    const Game::Analytics::FallbackLevelType Type;
    // The level that was due.
    const std::string LevelId;
    // The level loaded in its place.
    const std::string ReplaceLevelId;
};

}  // namespace Services::Analytics::Events
