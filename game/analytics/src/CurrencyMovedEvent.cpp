/*
 * Captures one soft or hard currency movement, with the balance and level as the game facts report
 * them at construction. Later changes do not alter the event.
 */
#include "game/analytics/CurrencyMovedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game::Analytics {
namespace {

int BalanceAfterMove(bool isSoft)
{
    const IGameFacts& facts = Services::Analytics::AnalyticsPlatform::Current().Facts();
    if (!isSoft) {
        return facts.HardCurrency();
    }
    // Truncated toward zero, held inside the int range (a non-number reads as 0).
    const double coins = std::trunc(facts.SoftCurrency());
    // Tested first because clamp does not remove a NaN, and converting one to int is undefined
    // behavior.
    if (std::isnan(coins)) {
        return 0;
    }
    return static_cast<int>(std::clamp(coins, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

CurrencyMovedEvent::CurrencyMovedEvent(bool isSoft, int amount, std::string source)
    : Amount(amount),
      Total(BalanceAfterMove(isSoft)),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      Source(std::move(source)),
      EventName(isSoft ? "soft_currency_moved" : "hard_currency_moved")
{
}

// Returns true for soft and hard movements alike, whatever the amount.
bool CurrencyMovedEvent::MustKeep() const
{
    return true;
}

}  // namespace Game::Analytics
