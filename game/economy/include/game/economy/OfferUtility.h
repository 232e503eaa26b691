#pragma once

#include "game/core/SoftIncomeType.h"
#include "game/economy/RewardData.h"
#include "game/economy/TemporaryOfferConfig.h"
#include "game/economy/UnlockData.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Game::Data {
class InnappHistoryData;
}

namespace Game::Offers {

class TemporaryOfferSaveData;

// Turns prize records into changes of the player's saved state, resolves
// random prizes before they are shown, and holds the unlock rules and the
// choice of the next timed offer. Currencies go to the profile of the data
// module (Core::Modules); skins, effects and plants go through the
// RewardSinks interfaces of their records, and give nothing (with an error
// line) while the record does not implement them. Main thread only.
class OfferUtility {
public:
    // The ball effects a prize may name: ids 0 to kBallEffectTypeCount - 1.
    static constexpr int kBallEffectTypeCount = 4;
    // The effect minutes when neither the prize nor the configuration gives them.
    static constexpr int kDefaultEffectMinutes = 30;

    // Grants one prize. source is the product id tracked with gems; type is
    // the income type of coins. A negative amount or count, an effect id
    // outside the known ones, or a kind outside the table is refused with an
    // error line and gives nothing.
    static void ApplyReward(const RewardData& reward, std::string_view source,
                            Analytics::SoftIncomeType type);
    // ApplyReward for each element in order.
    static void ApplyRewards(std::span<const RewardData> rewards, std::string_view source,
                             Analytics::SoftIncomeType type);
    // A new list in which random balls, pins and effects are resolved to
    // concrete ones and every effect carries its minutes ("id,minutes");
    // entries that cannot be given are dropped. Show this list and apply
    // exactly it.
    static std::vector<RewardData> VerifyRewards(std::span<const RewardData> rewards);

    // Against the purchase history of the shared save container, or the one given.
    static bool UnlockRuleCheck(const UnlockData& rule);
    static bool UnlockRuleCheck(const UnlockData& rule, const Data::InnappHistoryData& history);
    // True when every rule passes (an empty list passes).
    static bool UnlockOfferCheck(std::span<const UnlockData> unlockRules);
    static bool UnlockOfferCheck(std::span<const UnlockData> unlockRules,
                                 const Data::InnappHistoryData& history);

    // The configured timed offer of the product id (exact match), if any.
    static std::optional<TemporaryOfferSettings> GetOfferSettings(std::string_view productId);
    // The timed offer to show next: after the active one in priority order
    // (highest first, configuration order among equals), wrapping round,
    // the first neither bought nor locked; else the active one when it is
    // not bought; else nothing.
    // Reads the installed configuration and the shared save container.
    static std::optional<TemporaryOfferSettings> GetNextAvailableOffer();
    static std::optional<TemporaryOfferSettings> GetNextAvailableOffer(
        const TemporaryOfferConfig& config, const TemporaryOfferSaveData& save,
        const Data::InnappHistoryData& history);

    // Whole-number text as prizes read it: surrounding spaces allowed,
    // anything else gives 0.
    static int ParseWholeNumber(std::string_view text);
    // A coin amount: a decimal number with "." as the separator, whatever
    // the device's language; anything else gives 0.
    static double ParseCoins(std::string_view text);
};

}  // namespace Game::Offers
