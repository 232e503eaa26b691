/*
 * Turns reward settings and level results into coin amounts and button visibility. The functions
 * keep no state, so the same config and arguments give the same answer.
 */
#include "game/level/GameLogicUtil.h"

#include "game/core/LumenoConfig.h"

#include <algorithm>

namespace Game::GameProcess {

bool GameLogicUtil::IsSoftRewardAvailableForLevelCompletion(const Config::LumenoConfig& config)
{
    return config.levelCompletionRewardEnabled;
}

bool GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(const Config::LumenoConfig& config,
                                                                          int userLevel)
{
    const auto& flow = config.levelCompleteFlow;
    const int interval = flow.levelCompleteSoftRewardMultiplyButtonLevelInterval;
    const int start = std::max(0, flow.levelCompleteSoftRewardMultiplyButtonStartLevelIndex);
    // The zero test must come before the modulo below, which would otherwise divide by zero.
    if (interval == 0 || !flow.multiplierEnabled) {
        return false;
    }
    // Multiples count from level 0, not from start: with start 5 and interval 3, level 5 gives
    // false and level 6 true.
    return userLevel >= start && userLevel % interval == 0;
}

double GameLogicUtil::EvalSoftRewardForBonusLevel(const Config::LumenoConfig& config, int countedBalls)
{
    return static_cast<double>(std::min(countedBalls, config.bonusLevelsMaxCoins));
}

double GameLogicUtil::EvalSoftRewardForLevelCompletion(const Config::LumenoConfig& config, int stars)
{
    switch (stars) {
        case 1:
            return config.coinsFor1Star;
        case 2:
            return config.coinsFor2Star;
        case 3:
            return config.coinsFor3Star;
        default:
            // Zero or negative stars pay 0; 4 stars pay four times the one-star amount.
            return static_cast<double>(std::max(stars, 0)) * config.coinsFor1Star;
    }
}

}  // namespace Game::GameProcess
