#pragma once

#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/IAnalyticsEvent.h"

namespace Game::Analytics {

// Adds "attempt", "balls_count" and "level_id" (the level loaded when the
// event is handled) to a normal level's failure event.
class LevelFailEventExtender final : public Services::Analytics::IAnalyticsEvent::IExtender {
public:
    LevelFailEventExtender(int attempt, int ballCount) : Attempt(attempt), BallCount(ballCount) {}

    Services::Analytics::FirebaseEventBuilder& Extend(
        Services::Analytics::FirebaseEventBuilder& builder) const override;

    const int Attempt;
    // Balls counted into the pot.
    const int BallCount;
};

}  // namespace Game::Analytics
