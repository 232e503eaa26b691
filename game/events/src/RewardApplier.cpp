/*
 * Turns reward lists into currency payments on the player's profile. The profile is looked up once
 * per call, at payment time. Rewards are handled one by one: a Coins or Hard entry with a valid
 * amount is added, and an entry that can't be paid is logged and skipped without stopping the
 * rest.
 */
#include "game/events/RewardApplier.h"

#include "game/core/PlayerData.h"

#include "eng/core/Log.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Game::Data {

namespace {

// The whole text must be one finite, non-negative number. "10x" and an empty string both fail, and
// amount is then left untouched.
bool ParseAmount(const std::string& text, double& amount)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0) {
        return false;
    }
    amount = value;
    return true;
}

}  // namespace

RewardApplier CurrencyOnlyRewardApplier(std::function<PlayerData*()> profile)
{
    return [profile = std::move(profile)](const std::vector<Offers::RewardData>& rewards, std::string_view source,
                                          Analytics::SoftIncomeType incomeType) {
        PlayerData* player = profile ? profile() : nullptr;
        for (const Offers::RewardData& reward : rewards) {
            double amount = 0.0;
            const bool currency =
                reward.Key == Offers::OfferRewardType::Coins || reward.Key == Offers::OfferRewardType::Hard;
            if (!currency || player == nullptr || !ParseAmount(reward.Value, amount)) {
                eng::LogWarning("events", "reward of kind " + std::to_string(static_cast<int>(reward.Key)) + " (\"" +
                                              reward.Value + "\") from " + std::string(source) + " not paid");
                continue;
            }
            if (reward.Key == Offers::OfferRewardType::Coins) {
                player->AddSoftCurrency(amount, incomeType);
            } else {
                // The cap keeps the cast within int range. The fraction is dropped, so "10.9" pays
                // 10.
                player->AddHardCurrency(static_cast<int>(std::min(amount, 1.0e9)), source);
            }
        }
    };
}

}  // namespace Game::Data
