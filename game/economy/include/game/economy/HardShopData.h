#pragma once

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SavedRecord.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {
class PlayerData;
}

namespace Game::Offers {

enum class HardCurrencyShopDailyDealType : int {
    BoostPlant = 0,
    SoftPack = 1,
    HardPack = 2,
    BallSkin = 3,
    PinSkin = 4,
    NextGameplayPlant = 5,
    BallEffect = 6,
};

// What a deal or a level-shop card is paid with.
enum class CurrencyType : int { reward = 0, soft = 1, hard = 2 };

// One deal: its kind, what it gives (a count, an amount or a skin id), its
// currency and its price.
struct HardCurrencyShopDailyDealConfig {
    HardCurrencyShopDailyDealType type = HardCurrencyShopDailyDealType::BoostPlant;
    int rewardContent = 0;
    CurrencyType currency = CurrencyType::reward;
    int price = 0;

    bool operator==(const HardCurrencyShopDailyDealConfig&) const = default;
};

// Whether a skin is owned, asked of the ball and pin records by the deals
// (found by dynamic_cast of the BallsData and PinsData records; a record
// that does not answer owns nothing).
class ISkinOwnership {
public:
    virtual ~ISkinOwnership() = default;
    virtual bool IsSkinOwned(int skinType) const = 0;
};

// Drawing and pricing deals.
class DailyDealConfigHelper {
public:
    // The pool of a section that names none.
    static std::vector<HardCurrencyShopDailyDealConfig> DefaultPool();
    // The configured pool (a JSON array), leaving out entries that do not
    // read or give nothing; a missing pool is the default one.
    static std::vector<HardCurrencyShopDailyDealConfig> PoolFromJson(
        const std::optional<nlohmann::json>& pool);
    // Up to dealsCount deals of different kinds, drawn uniformly among the
    // available ones; fewer when the pool runs out of kinds.
    static std::vector<HardCurrencyShopDailyDealConfig> SelectRandomDeals(
        const std::vector<HardCurrencyShopDailyDealConfig>& pool, int dealsCount);
    // False for a skin the player owns.
    static bool IsDealAvailable(const HardCurrencyShopDailyDealConfig& deal);
    static int GetActualPriceForDeal(const HardCurrencyShopDailyDealConfig& deal);
    // The kinds a shop's deal block can give.
    static bool IsSoldInShops(HardCurrencyShopDailyDealType type);
};

// The saved daily deals: three deals drawn from the pool, each sold once,
// drawn again once dailyDealsTimeoutHours have passed since the last draw
// (stored as "DailyDeals", "DailyDealSold0".."2" and "DailyDealRef").
class HardShopData : public Data::SavedRecord {
public:
    static constexpr int kDealsCount = 3;

    HardShopData();

    // The current deals, drawn first when the draw expired or none is stored.
    std::vector<HardCurrencyShopDailyDealConfig> GetDailyDeals();
    // Seconds until the draw expires; negative once it has.
    double GetDailyDealRemainingTime() const;
    void RefreshDailyDeals();
    // Sold at that place since the draw, or a skin the player owns by now.
    bool IsDailyDealSold(int place);
    // Marks it sold and flushes.
    void SetDailyDealSold(int place);

private:
    std::vector<HardCurrencyShopDailyDealConfig> StoredDeals() const;
    Core::Save::PlayerPrefsDatetimeValue m_lastRefreshed;
};

// How buying a deal ended.
enum class DealResult { Sold, NotEnoughCoins, NotEnoughGems, AlreadySold, Refused };

// Sells the deal at a place: checks it is not sold and affordable, takes the
// price, grants, marks it sold and flushes. A kind the shops cannot give is
// refused before anything is taken. A rewarded deal is granted by
// GiveRewardedDeal only when its advertisement reports success. Booster
// plants wait in the greenhouse: outside it the caller takes the player
// there once the sale is done.
DealResult BuyDailyDeal(HardShopData& deals, int place, Data::PlayerData& player);
DealResult GiveRewardedDeal(HardShopData& deals, int place, Data::PlayerData& player, bool adSucceeded);

}  // namespace Game::Offers
