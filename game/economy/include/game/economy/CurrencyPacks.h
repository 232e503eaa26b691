#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {
class PlayerData;
}

namespace Game::Offers {

class StorePurchases;
class IPlantRewards;

// A gem pack: its product id, its gems and its ribbon.
struct RemoteHardCurrencyItem {
    std::string_view name;
    int quantity = 0;
    bool isBestOffer = false;
    bool isMostPopular = false;
};

// The gem pack views of the shops.
enum class HardCurrencyTypes {
    GEMS_PACK_1 = 0,
    GEMS_PACK_2 = 1,
    GEMS_PACK_3 = 2,
    GEMS_PACK_4 = 3,
    GEMS_PACK_5 = 4,
    GEMS_PACK_6 = 5,
    DEFAULT = 6,
};

// The fixed table of the six gem packs, in shop order.
class HardShopDataBuilder {
public:
    static const std::array<RemoteHardCurrencyItem, 6>& Packs();
    // "GemPack1" and "GemPack1B" give GEMS_PACK_1, "GemPack2".."GemPack6"
    // the others, anything else DEFAULT.
    static HardCurrencyTypes RemoteToViewDataMap(std::string_view configName);
    // The pack of the table with that product id, or null.
    static const RemoteHardCurrencyItem* FindPack(std::string_view productId);
};

// The grant of a gem pack: the pack's gems, tracked with its product id. An
// id outside the table grants nothing and is reported ("Hard currency
// misconfiguration : " + id); OnPurchase then says false.
struct HardCurrencyPurchaseHandler {
    std::string productId;
    bool OnPurchase() const;
};

// Binds the six gem packs' grants.
void BindGemPackGrants(StorePurchases& purchases);

struct HardCurrencyShopSoftBlockConfig {
    int softReward = 0;
    int hardPrice = 0;
    int inAppId = 0;
};

struct HardCurrencyShopBoostPlantBlockConfig {
    int hardPrice = 0;
    int plantsCount = 0;
};

// The configuration's "hardCurrencyShopConfig" section: coin packs for gems,
// booster packs and the daily deals' settings (the deal pool is kept as its
// JSON for the deals).
struct HardCurrencyShopConfigHolder {
    std::vector<HardCurrencyShopSoftBlockConfig> softBlocks;
    std::vector<HardCurrencyShopBoostPlantBlockConfig> boostPlantsBlocks = {{10, 1}, {20, 3}, {30, 9}};
    int dailyDealsTimeoutHours = 12;
    int dailyDealsFromLevel = 0;
    std::optional<nlohmann::json> dailyDealsPool;
};

class HardCurrencyShopDataBuilder {
public:
    // The section read from JSON when it is an object with a coin pack list
    // ("softBlocks"), else GetDefaultValue. A pack with a price or amount
    // below 1 cannot be sold and is left out, with a log line, as is any
    // entry that does not read.
    static HardCurrencyShopConfigHolder FromJson(const nlohmann::json* section);
    // The installed configuration's section, as FromJson.
    static HardCurrencyShopConfigHolder GetHardCurrencyShopConfig();
    // No coin packs and no boosters, the daily deals' default settings.
    static HardCurrencyShopConfigHolder GetDefaultValue();
};

// How a sale ended.
enum class SaleResult {
    Sold,
    NotEnoughGems,  // the shops show "plant_shop_label_no_gems"
    Refused,        // nothing to sell (a bad price, nobody to give the plants)
};

// The sales for gems and the exchange. Each checks the balance, takes the
// price, then grants, so that a price is never taken for nothing and nothing
// is given before its price; the profile flushes both balances.
class CurrencySales {
public:
    // A coin pack: gems equal to the price are enough.
    static SaleResult BuyCoinPack(Data::PlayerData& player, int softAmount, int hardPrice);
    // A booster pack: the player needs more gems than the price. Outside the
    // greenhouse the plants wait there; the caller takes the player there
    // once the sale is done.
    static SaleResult BuyBoosterPack(Data::PlayerData& player, IPlantRewards* plants, int plantsCount,
                                     int hardPrice);

    // The coins an exchange buys for a shortfall: rounded up.
    static int ExchangeSoftAmount(double softCurrencyToAdd);
    // ceil(softAmount / coinsForGem) in single precision; nothing when
    // coinsForGem is not a positive number.
    static std::optional<int> ExchangeHardAmount(int softAmount, float coinsForGem);
    // Gems for the coins, both changed at once; equal gems are enough.
    static SaleResult Exchange(Data::PlayerData& player, int softAmount, float coinsForGem);
};

}  // namespace Game::Offers
