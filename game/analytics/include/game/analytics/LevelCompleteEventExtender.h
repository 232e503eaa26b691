#pragma once

#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/IAnalyticsEvent.h"

namespace Game::Analytics {

// Adds "attempt", "balls_count", "game_time" and "level_id" (the level loaded
// when the event is handled) to a normal level's completion event.
class LevelCompleteEventExtender final : public Services::Analytics::IAnalyticsEvent::IExtender {
public:
    LevelCompleteEventExtender(int attempt, int ballCount, float levelTime)
        : Attempt(attempt), BallCount(ballCount), LevelTime(levelTime)
    {
    }

    Services::Analytics::FirebaseEventBuilder& Extend(
        Services::Analytics::FirebaseEventBuilder& builder) const override;

    const int Attempt;
    // Balls counted into the pot.
    const int BallCount;
    // The player's total gameplay time, in seconds.
    const float LevelTime;
};

}  // namespace Game::Analytics
