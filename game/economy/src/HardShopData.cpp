/*
 * Draws a set of daily deals from a configured pool, keeps them in the settings store, and hands
 * them out against coins, gems or a watched advertisement. The set, a sold flag for each place and
 * the time of the draw are stored side by side. The reading methods first check that time and
 * redraw an expired set, so callers need no refresh of their own. A purchase checks the place, the
 * sold state and that the goods can be given before anything is taken. Then the goods and the sold
 * flag are written under one flush hold, along with the price where there is one.
 */
#include "game/economy/HardShopData.h"

#include "game/core/DataModule.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/RewardSinks.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::Offers {

namespace {

constexpr std::string_view kChannel = "economy";
constexpr const char* kDealsKey = "DailyDeals";
constexpr const char* kRefKey = "DailyDealRef";

// The key is part of the saved data: place 0 gives "DailyDealSold0". RefreshDailyDeals,
// IsDailyDealSold and SetDailyDealSold must all build it here, or a saved flag would no longer be
// found.
std::string SoldKey(int place)
{
    return "DailyDealSold" + std::to_string(place);
}

// Gives null both without a data module and when the record does not offer T, so callers must test
// the result.
template <class T>
T* RecordAs(Data::DataModule::Record record)
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<T>(record) : nullptr;
}

// A missing record counts as not owned, which keeps the skin's deal available in IsDealAvailable.
bool Owned(Data::DataModule::Record record, int skin)
{
    const ISkinOwnership* owner = RecordAs<ISkinOwnership>(record);
    return owner != nullptr && owner->IsSkinOwned(skin);
}

// Reads one deal, from the configured pool as well as from the stored set. All four fields must be
// present as integers; one bad field rejects the whole deal. The sign of rewardContent is left to
// PoolFromJson.
std::optional<HardCurrencyShopDailyDealConfig> DealFromJson(const nlohmann::json& item)
{
    if (!item.is_object()) {
        return std::nullopt;
    }
    HardCurrencyShopDailyDealConfig deal;
    int values[4] = {0, 0, 0, 0};
    const char* keys[4] = {"type", "rewardContent", "currency", "price"};
    for (int i = 0; i < 4; ++i) {
        const auto it = item.find(keys[i]);
        if (it == item.end() || !it->is_number_integer()) {
            return std::nullopt;
        }
        const auto value = it->get<std::int64_t>();
        // Checked while still 64 bits wide, so the cast to int below cannot change the value:
        // 3000000000 is rejected here instead of wrapping.
        if (value < -1'000'000'000 || value > 1'000'000'000) {
            return std::nullopt;
        }
        values[i] = static_cast<int>(value);
    }
    // The indexes follow the keys array: 0 is the type, 2 the currency, 3 the price. The first two
    // must be in range before they are cast to enums that later code switches on.
    if (values[0] < 0 || values[0] > 6 || values[2] < 0 || values[2] > 2 || values[3] < 0) {
        return std::nullopt;
    }
    deal.type = static_cast<HardCurrencyShopDailyDealType>(values[0]);
    deal.rewardContent = values[1];
    deal.currency = static_cast<CurrencyType>(values[2]);
    deal.price = values[3];
    return deal;
}

// Must write the same four keys and integer forms that DealFromJson reads, or a stored set would
// come back empty.
nlohmann::json DealToJson(const HardCurrencyShopDailyDealConfig& deal)
{
    return {{"type", static_cast<int>(deal.type)},
            {"rewardContent", deal.rewardContent},
            {"currency", static_cast<int>(deal.currency)},
            {"price", deal.price}};
}

}  // namespace

// Stands in when the configuration has no pool. Each of the five deals has its own type, so up to
// five can be drawn; a player who owns both skins numbered 42 has three left.
std::vector<HardCurrencyShopDailyDealConfig> DailyDealConfigHelper::DefaultPool()
{
    using T = HardCurrencyShopDailyDealType;
    return {{T::HardPack, 10, CurrencyType::reward, 0},
            {T::SoftPack, 100, CurrencyType::hard, 10},
            {T::BoostPlant, 2, CurrencyType::hard, 15},
            {T::BallSkin, 42, CurrencyType::soft, 100},
            {T::PinSkin, 42, CurrencyType::soft, 100}};
}

// No pool means the default one, while a pool that is not a list, or is an empty one, means no
// deals. Bad entries are dropped one by one and the rest stay usable.
std::vector<HardCurrencyShopDailyDealConfig> DailyDealConfigHelper::PoolFromJson(
    const std::optional<nlohmann::json>& pool)
{
    if (!pool) {
        return DefaultPool();
    }
    std::vector<HardCurrencyShopDailyDealConfig> deals;
    if (!pool->is_array()) {
        eng::LogError(kChannel, "hardCurrencyShopConfig.dailyDealsPool is not a list: no daily deals");
        return deals;
    }
    for (const auto& item : *pool) {
        auto deal = DealFromJson(item);
        // For skins rewardContent is an index, so 0 is a valid skin; for the other kinds it is an
        // amount and must be above 0. A ball skin with 0 is kept, a coin pack with 0 is dropped.
        const bool givesSomething =
            deal &&
            (deal->rewardContent > 0 || deal->type == HardCurrencyShopDailyDealType::BallSkin ||
             deal->type == HardCurrencyShopDailyDealType::PinSkin) &&
            deal->rewardContent >= 0;
        if (!givesSomething) {
            eng::LogError(kChannel,
                          "hardCurrencyShopConfig.dailyDealsPool: a deal that does not read or gives "
                          "nothing is left out: " +
                              item.dump());
            continue;
        }
        deals.push_back(*deal);
    }
    return deals;
}

// Draws without repeating a type: after each pick every candidate of that type leaves the list.
// The result is shorter than dealsCount when the available deals have fewer types than that.
std::vector<HardCurrencyShopDailyDealConfig> DailyDealConfigHelper::SelectRandomDeals(
    const std::vector<HardCurrencyShopDailyDealConfig>& pool, int dealsCount)
{
    std::vector<HardCurrencyShopDailyDealConfig> candidates;
    std::copy_if(pool.begin(), pool.end(), std::back_inserter(candidates),
                 [](const HardCurrencyShopDailyDealConfig& deal) { return IsDealAvailable(deal); });
    std::vector<HardCurrencyShopDailyDealConfig> picked;
    for (int i = 0; i < dealsCount && !candidates.empty(); ++i) {
        // A copy, not a reference: the erase below moves the elements about while its condition
        // still reads deal.type.
        const auto deal =
            candidates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
        picked.push_back(deal);
        std::erase_if(candidates,
                      [&](const HardCurrencyShopDailyDealConfig& c) { return c.type == deal.type; });
    }
    if (static_cast<int>(picked.size()) < dealsCount) {
        eng::LogWarning(kChannel, "Only " + std::to_string(picked.size()) + " daily deals could be drawn");
    }
    return picked;
}

// Only skins can become unavailable, by being owned already. This filters the draw and also makes
// IsDailyDealSold report a skin gained elsewhere as sold.
bool DailyDealConfigHelper::IsDealAvailable(const HardCurrencyShopDailyDealConfig& deal)
{
    using Record = Data::DataModule::Record;
    if (deal.type == HardCurrencyShopDailyDealType::BallSkin) {
        return !Owned(Record::BallsData, deal.rewardContent);
    }
    if (deal.type == HardCurrencyShopDailyDealType::PinSkin) {
        return !Owned(Record::PinsData, deal.rewardContent);
    }
    return true;
}

// A deal paid by an advertisement costs 0 whatever price its configuration carries.
int DailyDealConfigHelper::GetActualPriceForDeal(const HardCurrencyShopDailyDealConfig& deal)
{
    return deal.currency == CurrencyType::reward ? 0 : deal.price;
}

bool DailyDealConfigHelper::IsSoldInShops(HardCurrencyShopDailyDealType type)
{
    return type != HardCurrencyShopDailyDealType::NextGameplayPlant &&
           type != HardCurrencyShopDailyDealType::BallEffect;
}

// With no saved date the year 2000 is used, so the first look finds the set long expired and draws
// a new one.
HardShopData::HardShopData() : m_lastRefreshed(kRefKey, Core::DateTime::FromCalendar(2000, 1, 1)) {}

// Seconds until the set expires, negative once it has. With a timeout of 24 hours and a draw one
// hour ago this gives 86400 - 3600 = 82800. At exactly 0 the set still holds, since callers test
// for less than 0.
double HardShopData::GetDailyDealRemainingTime() const
{
    const int hours = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig().dailyDealsTimeoutHours;
    // Widened before the multiplication so that a large hour count does not overflow an int.
    const std::int64_t expires =
        m_lastRefreshed.GetValue().ToUnixSeconds() + static_cast<std::int64_t>(hours) * 3600;
    return static_cast<double>(expires - Core::DateTime::UtcNow().ToUnixSeconds());
}

// Replaces the set and starts a new period. An empty draw is stored too, so the key exists and
// GetDailyDeals does not draw again until the time runs out.
void HardShopData::RefreshDailyDeals()
{
    const auto config = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    const auto pool = DailyDealConfigHelper::PoolFromJson(config.dailyDealsPool);
    nlohmann::json deals = nlohmann::json::array();
    for (const auto& deal : DailyDealConfigHelper::SelectRandomDeals(pool, kDealsCount)) {
        deals.push_back(DealToJson(deal));
    }
    auto& store = eng::SettingsStore::Main();
    store.SetString(kDealsKey, nlohmann::json{{"deals", deals}}.dump());
    // Every place is cleared, even if fewer deals were drawn; otherwise a new deal would inherit
    // the sold mark of the old one at its place.
    for (int place = 0; place < kDealsCount; ++place) {
        store.SetInt(SoldKey(place), 0);
    }
    m_lastRefreshed.SetValue(Core::DateTime::UtcNow());
    // The deals, the flags and the date reach the file together (a date
    // unchanged within the same second writes nothing of its own).
    store.Flush();
}

std::vector<HardCurrencyShopDailyDealConfig> HardShopData::StoredDeals() const
{
    std::vector<HardCurrencyShopDailyDealConfig> deals;
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which fails the is_object test and leaves the list empty.
    const auto stored =
        nlohmann::json::parse(eng::SettingsStore::Main().GetString(kDealsKey), nullptr, false);
    // The contains test has to come first, because operator[] on a const json needs the key to
    // exist.
    if (stored.is_object() && stored.contains("deals") && stored["deals"].is_array()) {
        for (const auto& item : stored["deals"]) {
            if (auto deal = DealFromJson(item)) {
                deals.push_back(*deal);
            }
        }
    }
    return deals;
}

// May write to the store and use random numbers, despite looking like a plain read: an expired or
// never stored set is drawn anew before it is returned.
std::vector<HardCurrencyShopDailyDealConfig> HardShopData::GetDailyDeals()
{
    if (GetDailyDealRemainingTime() < 0 || !eng::SettingsStore::Main().HasKey(kDealsKey)) {
        RefreshDailyDeals();
    }
    return StoredDeals();
}

bool HardShopData::IsDailyDealSold(int place)
{
    // The refresh comes before the flag is read, so a mark from the expired set is not applied to
    // the new deal at the same place.
    if (GetDailyDealRemainingTime() < 0) {
        RefreshDailyDeals();
    }
    if (eng::SettingsStore::Main().GetInt(SoldKey(place)) == 1) {
        return true;
    }
    const auto deals = StoredDeals();
    // A place without a deal counts as sold, so it cannot be offered.
    if (place < 0 || place >= static_cast<int>(deals.size())) {
        return true;
    }
    return !DailyDealConfigHelper::IsDealAvailable(deals[static_cast<std::size_t>(place)]);
}

// Does not check the place; both purchase functions call it only after Sellable has accepted that
// place.
void HardShopData::SetDailyDealSold(int place)
{
    auto& store = eng::SettingsStore::Main();
    store.SetInt(SoldKey(place), 1);
    store.FlushDurable();
}

namespace {

// Gives the deal's goods; false, with an error line, for what cannot be given.
bool GiveDeal(const HardCurrencyShopDailyDealConfig& deal, Data::PlayerData& player)
{
    using Record = Data::DataModule::Record;
    using T = HardCurrencyShopDailyDealType;
    switch (deal.type) {
        case T::SoftPack:
            player.AddSoftCurrency(deal.rewardContent, Analytics::SoftIncomeType::DAILY_DEAL);
            return true;
        case T::HardPack:
            player.AddHardCurrency(deal.rewardContent, "DailyDeal");
            return true;
        case T::BoostPlant:
            // Without the record the case breaks out to the error line below, as the skin cases
            // do.
            if (auto* plants = RecordAs<IPlantRewards>(Record::PlantsFromGameplayData)) {
                plants->GiveBoosterPlants(deal.rewardContent);
                return true;
            }
            break;
        case T::BallSkin:
            if (auto* balls = RecordAs<IBallSkinRewards>(Record::BallsData)) {
                balls->OpenBall(deal.rewardContent);
                return true;
            }
            break;
        case T::PinSkin:
            if (auto* pins = RecordAs<IPinSkinRewards>(Record::PinsData)) {
                pins->UnlockPin(deal.rewardContent);
                return true;
            }
            break;
        default:
            break;
    }
    eng::LogError(kChannel, "Not known blockConfig type: " + std::to_string(static_cast<int>(deal.type)));
    return false;
}

// Whatever is wanted before a deal may be taken: a deal at the place, not
// sold, of a kind the shops can give to a record that can take it.
std::optional<HardCurrencyShopDailyDealConfig> Sellable(HardShopData& deals, int place, DealResult& refusal)
{
    // Fetched first, since this call redraws an expired set; the place is then judged against the
    // current deals.
    const auto current = deals.GetDailyDeals();
    if (place < 0 || place >= static_cast<int>(current.size())) {
        refusal = DealResult::Refused;
        return std::nullopt;
    }
    if (deals.IsDailyDealSold(place)) {
        refusal = DealResult::AlreadySold;
        return std::nullopt;
    }
    const auto& deal = current[static_cast<std::size_t>(place)];
    using Record = Data::DataModule::Record;
    using T = HardCurrencyShopDailyDealType;
    // Tested before any payment, so that a player is not charged for goods whose record is
    // missing. Each line holds for every other kind and asks for the record only for its own.
    const bool canGive =
        DailyDealConfigHelper::IsSoldInShops(deal.type) &&
        (deal.type != T::BoostPlant || RecordAs<IPlantRewards>(Record::PlantsFromGameplayData)) &&
        (deal.type != T::BallSkin || RecordAs<IBallSkinRewards>(Record::BallsData)) &&
        (deal.type != T::PinSkin || RecordAs<IPinSkinRewards>(Record::PinsData));
    if (!canGive) {
        eng::LogError(kChannel, "Daily deal of kind " + std::to_string(static_cast<int>(deal.type)) +
                                    " refused: the shops cannot give it");
        refusal = DealResult::Refused;
        return std::nullopt;
    }
    return deal;
}

}  // namespace

// Sells a deal for coins or gems. Each early return comes before the first change to the player,
// so a refused purchase costs nothing and leaves the deal unsold.
DealResult BuyDailyDeal(HardShopData& deals, int place, Data::PlayerData& player)
{
    DealResult refusal = DealResult::Refused;
    const auto deal = Sellable(deals, place, refusal);
    if (!deal) {
        return refusal;
    }
    const int price = DailyDealConfigHelper::GetActualPriceForDeal(*deal);
    {
        // The price, the goods and the sold mark reach the file together.
        eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
        switch (deal->currency) {
            case CurrencyType::soft:
                // Having exactly the price is enough: with a price of 100, 100 coins buy the deal
                // and 99 do not.
                if (player.SoftCurrency() < price) {
                    return DealResult::NotEnoughCoins;
                }
                player.RemoveSoftCurrency(price, Analytics::SoftPurchaseType::DAILY_DEAL);
                break;
            case CurrencyType::hard:
                if (player.HardCurrency() < price) {
                    return DealResult::NotEnoughGems;
                }
                player.RemoveHardCurrency(price, Analytics::HardPurchaseType::DAILY_DEAL);
                break;
            case CurrencyType::reward:
                return DealResult::Refused;  // paid by an advertisement
        }
        GiveDeal(*deal, player);
        deals.SetDailyDealSold(place);
    }
    return DealResult::Sold;
}

// The counterpart of BuyDailyDeal for deals paid by an advertisement. The sold check runs first,
// so a sold deal answers AlreadySold even when the advertisement failed.
DealResult GiveRewardedDeal(HardShopData& deals, int place, Data::PlayerData& player, bool adSucceeded)
{
    DealResult refusal = DealResult::Refused;
    const auto deal = Sellable(deals, place, refusal);
    if (!deal) {
        return refusal;
    }
    // The currency is tested as well, so that a watched advertisement cannot give away a deal
    // priced in coins or gems.
    if (!adSucceeded || deal->currency != CurrencyType::reward) {
        return DealResult::Refused;
    }
    {
        eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
        GiveDeal(*deal, player);
        deals.SetDailyDealSold(place);
    }
    return DealResult::Sold;
}

}  // namespace Game::Offers
