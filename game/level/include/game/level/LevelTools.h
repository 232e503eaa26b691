#pragma once

namespace Game::Levels {

// Advances the player after a completed or skipped level: a normal level
// moves the player's level on and resets its attempts, a daily-challenge
// level resets the challenge attempts, bonus and riddle levels leave the
// level as it is; the played level then leaves the preload queue.
class LevelTools {
public:
    static void IncrementCurrentAndUserLevel(bool noAnalytics);
};

}  // namespace Game::Levels
