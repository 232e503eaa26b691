#pragma once

#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::GameProcess {

// The reward, star and button rules of the level loop, for the level-end
// screens and the HUD. All read the configuration given (the current one by
// default) and the player's level; nothing is kept.
class GameLogicUtil {
public:
    static bool IsSoftRewardAvailableForLevelCompletion(const Config::LumenoConfig& config);
    // False with an interval of 0 or the multiplier off; otherwise from the
    // start level on, at every multiple of the interval.
    static bool IsSoftRewardMultiplyButtonAvailableForLevelCompletion(const Config::LumenoConfig& config,
                                                                      int userLevel);
    // min(balls counted into the pot, bonusLevelsMaxCoins).
    static double EvalSoftRewardForBonusLevel(const Config::LumenoConfig& config, int countedBalls);
    // coinsFor1Star / 2 / 3 for 1, 2, 3 stars; any other count x coinsFor1Star (0 for none).
    static double EvalSoftRewardForLevelCompletion(const Config::LumenoConfig& config, int stars);
    static double EvalSoftLevelRewardBase() { return 30.0; }
    static bool UserHasEarnedAtLeastOnePlant(int userLevel) { return userLevel + 1 > 5; }
    static bool IsHomeButtonAllowedOnGameScreen(int userLevel)
    {
        return UserHasEarnedAtLeastOnePlant(userLevel);
    }
    static bool IsRestartButtonAllowedOnLevelCompleteScreen(int userLevel, int stars)
    {
        return UserHasEarnedAtLeastOnePlant(userLevel) && stars < 3;
    }
};

}  // namespace Game::GameProcess
