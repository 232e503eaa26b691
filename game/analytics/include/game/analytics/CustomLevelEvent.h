#pragma once

#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/LevelType.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A start, completion, failure or restart of a bonus, daily-challenge or riddle level, in place of
// the normal level events.
class CustomLevelEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "CustomLevelEvent";

    CustomLevelEvent(std::string levelEventName, Game::Analytics::LevelType type, int level, int attempts);

    // For a daily-challenge level the challenge month and level index joined
    // by "/", for other levels the name of the level loaded now.
    std::string LevelId() const;

    const std::string LevelEventName;
    const Game::Analytics::LevelType Type;
    // The player's level plus 1.
    const int Level;
    // Attempts at the last challenge level for a challenge level, -1 otherwise.
    const int Attempts;
};

}  // namespace Services::Analytics::Events
