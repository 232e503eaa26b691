/*
 * Answers the questions an end-of-level screen asks: how much soft currency a level pays, which
 * buttons may appear and how numbers are written. Most answers are passed on to GameLogicUtil or
 * read from the config, so the functions keep no state. OneShot and WayChosen do keep a flag,
 * which lets one call through and turns later ones away.
 */
#include "game/menus/LevelEndRules.h"

#include "game/level/GameLogicUtil.h"

#include "game/core/LevelCompleteFlow.h"
#include "game/core/LumenoConfig.h"
#include "game/core/NumberParsing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::MainMenu {

namespace LevelEndRules {

double SoftRewardForStars(const Config::LumenoConfig& config, int stars)
{
    return GameProcess::GameLogicUtil::EvalSoftRewardForLevelCompletion(config, stars);
}

double SoftRewardForBonusLevel(const Config::LumenoConfig& config, int ballsCollected)
{
    return GameProcess::GameLogicUtil::EvalSoftRewardForBonusLevel(config, ballsCollected);
}

// The switch for completion rewards does not touch bonus levels: they are paid by balls collected
// even when it is off. Other level types then pay 0.
double LevelSoftReward(const Config::LumenoConfig& config, LevelType type, int stars, int ballsCollected)
{
    if (type == LevelType::Bonus) {
        return SoftRewardForBonusLevel(config, ballsCollected);
    }
    return config.levelCompletionRewardEnabled ? SoftRewardForStars(config, stars) : 0.0;
}

bool IsMultiplierOffered(const Config::LumenoConfig& config, int userLevel)
{
    return GameProcess::GameLogicUtil::IsSoftRewardMultiplyButtonAvailableForLevelCompletion(config,
                                                                                             userLevel);
}

bool IsRestartAllowedOnComplete(int userLevel, int stars)
{
    return GameProcess::GameLogicUtil::IsRestartButtonAllowedOnLevelCompleteScreen(userLevel, stars);
}

bool IsHomeAllowed(int userLevel)
{
    return GameProcess::GameLogicUtil::IsHomeButtonAllowedOnGameScreen(userLevel);
}

bool IsReplayInterstitialAfterFail(const Config::LumenoConfig& config)
{
    return config.afterFailedInterstitialsEnabled == 1;
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long long RoundHalfEven(double value)
{
    return static_cast<long long>(std::nearbyint(value));
}

// Progress outside 0 to 1 is clamped first, so 1.3 reads "100%". 0.125 becomes 12.5 and, rounded
// to even, reads "12%".
std::string PercentText(float progress)
{
    const double clamped = std::clamp(static_cast<double>(progress), 0.0, 1.0);
    return std::to_string(RoundHalfEven(clamped * 100.0)) + "%";
}

std::string PlusAmountText(double amount)
{
    return "+" + Core::NumberParsing::GetNumberWithSuffix(amount, 1, false, -1.0f,
                                                          Core::NumberParsing::RoundingType::Default);
}

}  // namespace LevelEndRules

// The flag is set before the action runs, so an action that calls this object again gets false
// instead of recursing. An empty action still uses up the one call.
bool OneShot::operator()()
{
    if (m_fired) {
        return false;
    }
    m_fired = true;
    if (m_action) {
        m_action();
    }
    return true;
}

bool WayChosen::TryChoose()
{
    if (m_chosen) {
        return false;
    }
    m_chosen = true;
    return true;
}

}  // namespace Game::MainMenu
