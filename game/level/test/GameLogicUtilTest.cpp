/*
 * Pins down the rules for coin rewards and for which buttons the end of a level offers, using a
 * default config and values on both sides of each limit. The functions are static and take the
 * config as an argument, so changing a field takes effect on the next call.
 */
#include "game/level/GameLogicUtil.h"

#include "game/core/LumenoConfig.h"

#include <gtest/gtest.h>

using Game::GameProcess::GameLogicUtil;

TEST(GameLogicUtilTest, RewardsAndButtonsOfTheLevelEnd)
{
    Game::Config::LumenoConfig config;
    EXPECT_EQ(GameLogicUtil::EvalSoftRewardForLevelCompletion(config, 0), 0.0);
    EXPECT_EQ(GameLogicUtil::EvalSoftRewardForLevelCompletion(config, 2), 20.0);
    EXPECT_EQ(GameLogicUtil::EvalSoftRewardForLevelCompletion(config, 4), 4.0 * config.coinsFor1Star);
    EXPECT_EQ(GameLogicUtil::EvalSoftRewardForBonusLevel(config, 40), 15.0);
    // Level 5 is the first with a home button, and the restart button needs that level too. At
    // level 5 a second argument of 2 still allows a restart, while 3 does not.
    EXPECT_FALSE(GameLogicUtil::IsHomeButtonAllowedOnGameScreen(4));
    EXPECT_FALSE(GameLogicUtil::IsRestartButtonAllowedOnLevelCompleteScreen(4, 1));
    EXPECT_TRUE(GameLogicUtil::IsHomeButtonAllowedOnGameScreen(5));
    EXPECT_TRUE(GameLogicUtil::IsRestartButtonAllowedOnLevelCompleteScreen(5, 2));
    EXPECT_FALSE(GameLogicUtil::IsRestartButtonAllowedOnLevelCompleteScreen(5, 3));
    config.levelCompleteFlow.levelCompleteSoftRewardMultiplyButtonLevelInterval = 0;  // no division by zero
    EXPECT_FALSE(GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(config, 6));
    // With an interval of 3, level 6 offers the button and 7 does not. Level 0 is also a multiple
    // of 3, so the start level has to be checked separately.
    config.levelCompleteFlow.levelCompleteSoftRewardMultiplyButtonLevelInterval = 3;
    EXPECT_TRUE(GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(config, 6));
    EXPECT_FALSE(GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(config, 7));
    EXPECT_FALSE(GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(
        config, 0));  // before the start level
}
