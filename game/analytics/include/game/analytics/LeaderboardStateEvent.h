#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A level added leaderboard score ("leaderboard_score_changed"), or the competition's prizes were
// applied ("leaderboard_over").
class LeaderboardStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LeaderboardStateEvent";

    // Computed fields are read from the game when the record is made.
    LeaderboardStateEvent(std::string eventName, int score, int place, int index);

    const int Score;
    const int Place;
    // The competition index.
    const int Index;
    const int Level;
    const std::string EventName;
};

}  // namespace Game::Analytics
