/*
 * Holds the fixed gem pack table, turns the remote shop section into checked coin and booster
 * packs, and carries out the sales paid in gems. Store purchases arrive through the callbacks
 * bound by BindGemPackGrants, which look up the pack by product id and credit the loaded profile.
 * Shop settings go from the current config through FromJson, which drops bad entries one by one
 * instead of rejecting the whole section. The in-game sales validate first, then take gems, then
 * hand over goods, so a refusal leaves the player unchanged.
 */
#include "game/economy/CurrencyPacks.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/StorePurchases.h"
#include "game/sdk/Lumeno.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Game::Offers {

namespace {

constexpr std::string_view kChannel = "economy";

// Returns false only for a value that is present but unusable; a missing or null key counts as
// success and leaves the field at its earlier value. The field is also untouched on failure, so
// callers must replace it or drop the entry. JSON numbers written with a fraction, even 12.0, are
// not integers here and fail.
bool ReadInt(const nlohmann::json& object, const char* key, int& field)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_number_integer()) {
        return false;
    }
    // Read as 64 bits first so the range can be tested before narrowing: 3000000000 is rejected
    // rather than wrapped into a negative int.
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    field = static_cast<int>(value);
    return true;
}

}  // namespace

// The order matters, because RemoteToViewDataMap turns a position in this table into an enum
// value. The array is static, so pointers and references to its entries stay valid for callers
// that keep them.
const std::array<RemoteHardCurrencyItem, 6>& HardShopDataBuilder::Packs()
{
    static constexpr std::array<RemoteHardCurrencyItem, 6> kPacks = {{
        {"GemPack1", 60, false, false},
        {"GemPack2", 360, false, false},
        {"GemPack3", 840, true, false},
        {"GemPack4", 1920, false, false},
        {"GemPack5", 5400, false, true},
        {"GemPack6", 13500, false, false},
    }};
    return kPacks;
}

// Converts the table index straight to the enum, so GemPack3 at index 2 becomes the enumerator
// with value 2. Reordering the table or the enum alone would change which view a pack gets.
// Unknown names give DEFAULT.
HardCurrencyTypes HardShopDataBuilder::RemoteToViewDataMap(std::string_view configName)
{
    // This name has no table row of its own and shares the view of the first pack.
    if (configName == "GemPack1B") {
        return HardCurrencyTypes::GEMS_PACK_1;
    }
    const auto& packs = Packs();
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (packs[i].name == configName) {
            return static_cast<HardCurrencyTypes>(i);
        }
    }
    return HardCurrencyTypes::DEFAULT;
}

const RemoteHardCurrencyItem* HardShopDataBuilder::FindPack(std::string_view productId)
{
    for (const auto& pack : Packs()) {
        if (pack.name == productId) {
            return &pack;
        }
    }
    return nullptr;
}

// Returns true only once the gems have been added. An unknown product id and a profile that is not
// loaded each log an error and return false, with nothing credited.
bool HardCurrencyPurchaseHandler::OnPurchase() const
{
    const RemoteHardCurrencyItem* pack = HardShopDataBuilder::FindPack(productId);
    Data::DataModule* data = Core::Modules::DataModule();
    if (pack == nullptr) {
        Services::Lumeno::LogError("Hard currency misconfiguration : " + productId);
        return false;
    }
    if (data == nullptr) {
        eng::LogError(kChannel, "Gem pack " + productId + " cannot be granted before the profile is loaded");
        return false;
    }
    data->PlayerData().AddHardCurrency(pack->quantity, productId);
    return true;
}

void BindGemPackGrants(StorePurchases& purchases)
{
    for (const auto& pack : HardShopDataBuilder::Packs()) {
        // The callback owns a string copy of the name and builds a fresh handler per purchase, so
        // it depends on nothing local to this loop.
        purchases.Bind(pack.name, [id = std::string(pack.name)] {
            return HardCurrencyPurchaseHandler{id}.OnPurchase();
        });
    }
}

// Both lists are emptied explicitly, so the fallback offers no coin or booster packs whatever a
// new holder starts with.
HardCurrencyShopConfigHolder HardCurrencyShopDataBuilder::GetDefaultValue()
{
    HardCurrencyShopConfigHolder holder;
    holder.softBlocks.clear();
    holder.boostPlantsBlocks.clear();
    return holder;
}

// A section without a softBlocks array yields the default holder, and its other settings are not
// read. A null section takes the same route but silently, since having no section is not reported
// as an error.
HardCurrencyShopConfigHolder HardCurrencyShopDataBuilder::FromJson(const nlohmann::json* section)
{
    if (section == nullptr || !section->is_object() || !section->contains("softBlocks") ||
        !(*section)["softBlocks"].is_array()) {
        if (section != nullptr) {
            eng::LogError(kChannel,
                          "hardCurrencyShopConfig has no list of coin packs: no coin or booster packs");
        }
        return GetDefaultValue();
    }
    HardCurrencyShopConfigHolder holder;
    holder.softBlocks.clear();
    for (const auto& item : (*section)["softBlocks"]) {
        HardCurrencyShopSoftBlockConfig block;
        // Fields missing from the entry keep the block's initial values, and the checks on amount
        // and price then judge those too. inAppId has to be an integer if present, but its value
        // is not restricted.
        if (!item.is_object() || !ReadInt(item, "softReward", block.softReward) ||
            !ReadInt(item, "hardPrice", block.hardPrice) || !ReadInt(item, "inAppId", block.inAppId) ||
            block.softReward < 1 || block.hardPrice < 1) {
            eng::LogError(kChannel,
                          "hardCurrencyShopConfig: a coin pack without a positive price and amount is "
                          "left out: " +
                              item.dump());
            continue;
        }
        holder.softBlocks.push_back(block);
    }
    // An absent or null list keeps the boosters the holder was constructed with. A value that is
    // present replaces them, and one that is not an array is treated as an empty list.
    if (const auto boosters = section->find("boostPlantsBlocks");
        boosters != section->end() && !boosters->is_null()) {
        holder.boostPlantsBlocks.clear();
        for (const auto& item : boosters->is_array() ? *boosters : nlohmann::json::array()) {
            HardCurrencyShopBoostPlantBlockConfig block;
            if (!item.is_object() || !ReadInt(item, "hardPrice", block.hardPrice) ||
                !ReadInt(item, "plantsCount", block.plantsCount) || block.plantsCount < 1 ||
                block.hardPrice < 0) {
                eng::LogError(kChannel,
                              "hardCurrencyShopConfig: a booster pack without plants or with a negative "
                              "price is left out: " +
                                  item.dump());
                continue;
            }
            holder.boostPlantsBlocks.push_back(block);
        }
    }
    // A missing key keeps the holder's own value; the fallback of 12 replaces one that is
    // malformed or below 1.
    if (!ReadInt(*section, "dailyDealsTimeoutHours", holder.dailyDealsTimeoutHours) ||
        holder.dailyDealsTimeoutHours < 1) {
        eng::LogError(kChannel,
                      "hardCurrencyShopConfig.dailyDealsTimeoutHours is not a positive whole number; 12 "
                      "is used");
        holder.dailyDealsTimeoutHours = 12;
    }
    if (!ReadInt(*section, "dailyDealsFromLevel", holder.dailyDealsFromLevel)) {
        eng::LogError(kChannel,
                      "hardCurrencyShopConfig.dailyDealsFromLevel is not a whole number; 0 is used");
        holder.dailyDealsFromLevel = 0;
    }
    if (const auto pool = section->find("dailyDealsPool"); pool != section->end() && !pool->is_null()) {
        holder.dailyDealsPool = *pool;
    }
    return holder;
}

HardCurrencyShopConfigHolder HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig()
{
    const auto& section = Config::LumenoConfig::Current().hardCurrencyShopConfig.value;
    return FromJson(section ? &*section : nullptr);
}

SaleResult CurrencySales::BuyCoinPack(Data::PlayerData& player, int softAmount, int hardPrice)
{
    if (softAmount < 1 || hardPrice < 1) {
        return SaleResult::Refused;
    }
    // A balance equal to the price is enough: 100 gems buy a pack costing 100.
    if (player.HardCurrency() < hardPrice) {
        return SaleResult::NotEnoughGems;
    }
    player.RemoveHardCurrency(hardPrice, Analytics::HardPurchaseType::HARD_SHOP_SOFT_PACK);
    player.AddSoftCurrency(softAmount, Analytics::SoftIncomeType::INCOME_SHOP_SOFT_PACK);
    return SaleResult::Sold;
}

SaleResult CurrencySales::BuyBoosterPack(Data::PlayerData& player, IPlantRewards* plants, int plantsCount,
                                         int hardPrice)
{
    // The receiver is checked before payment because the plants are handed over through this
    // pointer after the gems are gone. A bad count or price is refused without a log entry.
    if (plants == nullptr || plantsCount < 1 || hardPrice < 0) {
        if (plants == nullptr) {
            eng::LogError(kChannel, "Booster pack not sold: nothing can take the plants");
        }
        return SaleResult::Refused;
    }
    if (hardPrice >= player.HardCurrency()) {
        return SaleResult::NotEnoughGems;
    }
    player.RemoveHardCurrency(hardPrice, Analytics::HardPurchaseType::HARD_SHOP_BOOST_PLANTS,
                              "BoostPlants" + std::to_string(plantsCount));
    plants->GiveBoosterPlants(plantsCount);
    return SaleResult::Sold;
}

// Rounds up, so 10.2 becomes 11. Zero, negative and non-finite amounts give 0, and large ones are
// capped at the int maximum, because converting an out-of-range double to int is undefined.
int CurrencySales::ExchangeSoftAmount(double softCurrencyToAdd)
{
    if (!std::isfinite(softCurrencyToAdd) || softCurrencyToAdd <= 0.0) {
        return 0;
    }
    const double rounded = std::ceil(softCurrencyToAdd);
    return rounded >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : static_cast<int>(rounded);
}

// Rounds the gem price up, so 250 coins at 100 per gem cost 3 gems, not 2.5. The coin amount is
// not checked here; Exchange refuses amounts below 1.
std::optional<int> CurrencySales::ExchangeHardAmount(int softAmount, float coinsForGem)
{
    if (!std::isfinite(coinsForGem) || coinsForGem <= 0.0f) {
        return std::nullopt;
    }
    const float gems = std::ceil(static_cast<float>(softAmount) / coinsForGem);
    // As a float the int maximum rounds up to 2147483648, so the comparison must be strict for the
    // cast below to fit. An infinite result from a tiny rate is refused here as well.
    if (!(gems < static_cast<float>(std::numeric_limits<int>::max()))) {
        return std::nullopt;
    }
    return static_cast<int>(gems);
}

// The player gets exactly the coins asked for, while the rounding falls on the gem side: 250 coins
// at 100 per gem take 3 gems and add 250 coins.
SaleResult CurrencySales::Exchange(Data::PlayerData& player, int softAmount, float coinsForGem)
{
    const auto hardAmount = ExchangeHardAmount(softAmount, coinsForGem);
    if (!hardAmount || softAmount < 1) {
        eng::LogError(kChannel,
                      "Exchange refused: coinsForGem is not a positive number or no coins are missing");
        return SaleResult::Refused;
    }
    if (player.HardCurrency() < *hardAmount) {
        return SaleResult::NotEnoughGems;
    }
    player.RemoveHardCurrency(*hardAmount, Analytics::HardPurchaseType::HARD_EXCHANGE);
    player.AddSoftCurrency(softAmount, Analytics::SoftIncomeType::INCOME_HARD_EXCHANGE);
    return SaleResult::Sold;
}

}  // namespace Game::Offers
