#pragma once

#include "game/menus/LevelFlowHooks.h"

#include <functional>
#include <string>

namespace Game::Config {
class LumenoConfig;
}  // namespace Game::Config

namespace Game::MainMenu {

// The rules of the level-end screens, free of any screen. userLevel counts
// from 0 (the level shown is userLevel + 1).
namespace LevelEndRules {

// Coins for the stars: 1, 2, 3 by the configuration, any other count times
// the coins of one star.
double SoftRewardForStars(const Config::LumenoConfig& config, int stars);
// A bonus level pays its collected balls, at most bonusLevelsMaxCoins.
double SoftRewardForBonusLevel(const Config::LumenoConfig& config, int ballsCollected);
// What a completed level pays before any multiplier.
double LevelSoftReward(const Config::LumenoConfig& config, LevelType type, int stars, int ballsCollected);
// The rewarded multiplier is offered on this level.
bool IsMultiplierOffered(const Config::LumenoConfig& config, int userLevel);
bool IsRestartAllowedOnComplete(int userLevel, int stars);
bool IsHomeAllowed(int userLevel);
// The failed screen's replay asks for an interstitial (the switch is exactly 1).
bool IsReplayInterstitialAfterFail(const Config::LumenoConfig& config);
// Nearest whole number, halves to the even neighbour.
long long RoundHalfEven(double value);
// "37%" for 0.37; clamped to 0..100 %.
std::string PercentText(float progress);
// "+30", "+1.5K".
std::string PlusAmountText(double amount);

}  // namespace LevelEndRules

// A continuation that runs at most once, however often it is called.
class OneShot {
public:
    OneShot() = default;
    explicit OneShot(std::function<void()> action) : m_action(std::move(action)) {}
    // True when this call ran the action.
    bool operator()();
    bool fired() const { return m_fired; }

private:
    std::function<void()> m_action;
    bool m_fired = false;
};

// The level-end screens' one way on: the first press wins.
class WayChosen {
public:
    // True for the first call only.
    bool TryChoose();
    bool chosen() const { return m_chosen; }
    void Reset() { m_chosen = false; }

private:
    bool m_chosen = false;
};

}  // namespace Game::MainMenu
