// Gem packs, coin packs, booster packs and the gems-for-coins exchange:
// prices, balances and what each grant gives.
#include "EconomyTestRig.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/SaveDataContainer.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/StorePurchases.h"

#include "platform/store/SandboxStore.h"

namespace {

using Game::Offers::CurrencySales;
using Game::Offers::HardCurrencyShopDataBuilder;
using Game::Offers::HardCurrencyTypes;
using Game::Offers::HardShopDataBuilder;
using Game::Offers::SaleResult;

// Adds to the rig a way to start each case from exact balances.
class CurrencyPacksTest : public pbtest::EconomyTestRig {
protected:
    void SetBalances(double coins, int gems)
    {
        // Each balance is emptied by removing all of it and then filled, because the player offers
        // changes rather than a plain set.
        player().RemoveHardCurrency(player().HardCurrency(), Game::Analytics::HardPurchaseType::PLANT);
        player().AddHardCurrency(gems, "test");
        player().RemoveSoftCurrency(player().SoftCurrency(), Game::Analytics::SoftPurchaseType::PLANT);
        player().AddSoftCurrency(coins, Game::Analytics::SoftIncomeType::INCOME_DEBUG);
        // The amounts just added were recorded as income; they are cleared so that a test sees
        // only what its own purchase brought.
        hardIncome.clear();
        softIncome.clear();
    }
};

TEST_F(CurrencyPacksTest, EachGemPackGrantsItsGemsWithItsProductIdOnceTheStoreApproves)
{
    std::vector<std::function<void()>> posted;
    // The store's answers are collected in posted instead of run, which lets the test look at the
    // balance between the purchase and the approval.
    Platform::Store::SandboxStore store({}, [&](std::function<void()> a) { posted.push_back(std::move(a)); });
    const std::vector<std::pair<const char*, int>> packs = {{"GemPack1", 60},   {"GemPack2", 360},
                                                            {"GemPack3", 840},  {"GemPack4", 1920},
                                                            {"GemPack5", 5400}, {"GemPack6", 13500}};
    std::vector<Platform::Store::Product> products;
    for (const auto& [id, gems] : packs) {
        products.push_back({id, id, "$1"});
    }
    store.SetProducts(products);
    Core::Save::SaveDataContainer container;
    Game::Offers::StorePurchases purchases(store, eng::SettingsStore::Main(),
                                           container.GetData<Game::Data::InnappHistoryData>());
    Game::Offers::BindGemPackGrants(purchases);
    purchases.Start();
    for (const auto& [id, gems] : packs) {
        SCOPED_TRACE(id);
        // Starting from 7 rather than 0 tells adding from overwriting: the first pack must give 7
        // + 60 = 67.
        SetBalances(0, 7);
        store.Script(Platform::Store::ScriptedAnswer::Approve);
        purchases.Buy(id, nullptr);
        EXPECT_EQ(player().HardCurrency(), 7) << "nothing before the store's answer";
        for (std::size_t i = 0; i < posted.size(); ++i) {
            posted[i]();
        }
        // Without this the next pack would run the earlier answers again.
        posted.clear();
        EXPECT_EQ(player().HardCurrency(), 7 + gems);
        EXPECT_EQ(hardIncome, (std::vector<std::pair<int, std::string>>{{gems, id}}));
    }
    errors.clear();
    // An unknown pack grants nothing, returns false and logs its name. The balance is still that
    // of the last pack sold, 7 + 13500.
    EXPECT_FALSE(Game::Offers::HardCurrencyPurchaseHandler{"GemPack7"}.OnPurchase());
    EXPECT_EQ(player().HardCurrency(), 7 + 13500);
    EXPECT_EQ(errors, std::vector<std::string>{"Hard currency misconfiguration : GemPack7"});
}

TEST_F(CurrencyPacksTest, GemPackViewsFollowThePackNames)
{
    // A suffix after the pack's number is accepted, so GemPack1B shows as pack 1. The case of the
    // letters matters, and a name that does not match gives DEFAULT.
    const std::vector<std::pair<const char*, HardCurrencyTypes>> cases = {
        {"GemPack1", HardCurrencyTypes::GEMS_PACK_1}, {"GemPack1B", HardCurrencyTypes::GEMS_PACK_1},
        {"GemPack3", HardCurrencyTypes::GEMS_PACK_3}, {"GemPack6", HardCurrencyTypes::GEMS_PACK_6},
        {"gempack2", HardCurrencyTypes::DEFAULT},     {"", HardCurrencyTypes::DEFAULT}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(HardShopDataBuilder::RemoteToViewDataMap(name), type) << name;
    }
    EXPECT_TRUE(HardShopDataBuilder::FindPack("GemPack3")->isBestOffer);
    EXPECT_TRUE(HardShopDataBuilder::FindPack("GemPack5")->isMostPopular);
}

TEST_F(CurrencyPacksTest, SalesForGemsTakeThePriceFirstAndOnlyWhenItIsThere)
{
    // One sale: gems is the balance before it, and coinsAdded counts from the 100 coins each case
    // starts with.
    struct Case {
        const char* name;
        bool booster;
        int amount;
        int price;
        int gems;
        SaleResult result;
        int gemsAfter;
        double coinsAdded;
        std::vector<int> boosters;
    };
    // The two sales treat the limit differently: a coin pack may take the last gem, while a
    // booster pack needs at least one gem more than its price. Refused stands for a sale that
    // makes no sense, such as a price or amount of 0, and leaves the balances alone.
    const std::vector<Case> cases = {
        {"coin pack, exact gems", false, 1000, 20, 20, SaleResult::Sold, 0, 1000, {}},
        {"coin pack, one gem short", false, 1000, 20, 19, SaleResult::NotEnoughGems, 19, 0, {}},
        {"coin pack without a price", false, 1000, 0, 50, SaleResult::Refused, 50, 0, {}},
        {"booster, exact gems refused", true, 3, 20, 20, SaleResult::NotEnoughGems, 20, 0, {}},
        {"booster, one gem more", true, 3, 20, 21, SaleResult::Sold, 1, 0, {3}},
        {"booster without plants", true, 0, 20, 50, SaleResult::Refused, 50, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalances(100, c.gems);
        // The rig's list grows with each grant, so it is emptied for every case.
        plants->boosters.clear();
        const SaleResult result = c.booster
                                      ? CurrencySales::BuyBoosterPack(player(), plants, c.amount, c.price)
                                      : CurrencySales::BuyCoinPack(player(), c.amount, c.price);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(player().HardCurrency(), c.gemsAfter);
        EXPECT_DOUBLE_EQ(player().SoftCurrency() - 100, c.coinsAdded);
        EXPECT_EQ(plants->boosters, c.boosters);
    }
    SetBalances(0, 50);
    // With no plants to receive the boosters, the sale must stop before the price is taken.
    EXPECT_EQ(CurrencySales::BuyBoosterPack(player(), nullptr, 3, 10), SaleResult::Refused);
    EXPECT_EQ(player().HardCurrency(), 50);
}

TEST_F(CurrencyPacksTest, TheExchangeBuysTheShortfallRoundedUpForGemsAtTheConfiguredRate)
{
    struct Case {
        double shortfall;
        float coinsForGem;
        int gems;
        SaleResult result;
        int coinsBought;
        int gemsLeft;
    };
    // Rounding happens twice, up each time: 250.4 coins become 251, and 251 at 100 a gem cost 3
    // gems. For 101 coins the price is already 2 gems, so one gem is not enough. A rate of zero or
    // below, or no shortfall, is refused.
    const std::vector<Case> cases = {
        {50, 100, 5, SaleResult::Sold, 50, 4},    {250.4, 100, 3, SaleResult::Sold, 251, 0},
        {100, 100, 1, SaleResult::Sold, 100, 0},  {101, 100, 1, SaleResult::NotEnoughGems, 0, 1},
        {300, 0, 10, SaleResult::Refused, 0, 10}, {300, -5, 10, SaleResult::Refused, 0, 10},
        {0, 100, 10, SaleResult::Refused, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortfall) + " at " + std::to_string(c.coinsForGem));
        SetBalances(9950, c.gems);
        // The shortfall is made whole before the price is worked out, so the coins bought and the
        // gems paid come from the same number.
        const int softAmount = CurrencySales::ExchangeSoftAmount(c.shortfall);
        EXPECT_EQ(CurrencySales::Exchange(player(), softAmount, c.coinsForGem), c.result);
        EXPECT_DOUBLE_EQ(player().SoftCurrency(), 9950 + c.coinsBought);
        EXPECT_EQ(player().HardCurrency(), c.gemsLeft);
    }
}

TEST_F(CurrencyPacksTest, TheShopSectionFallsBackToNoPacksAndDropsPacksThatCannotBeSold)
{
    const auto fallback = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    EXPECT_TRUE(fallback.softBlocks.empty());
    EXPECT_TRUE(fallback.boostPlantsBlocks.empty());
    EXPECT_EQ(fallback.dailyDealsTimeoutHours, 12);

    // Of the five packs, three are dropped: one has a price of 0, one a negative reward and one a
    // reward given as text. Each logs one error, hence the three errors below.
    UseConfig({{"hardCurrencyShopConfig",
                {{"softBlocks",
                  {{{"softReward", 1000}, {"hardPrice", 10}},
                   {{"softReward", 5000}, {"hardPrice", 0}},
                   {{"softReward", -10}, {"hardPrice", 5}},
                   {{"softReward", "lots"}, {"hardPrice", 5}},
                   {{"softReward", 30000}, {"hardPrice", 200}, {"inAppId", 3}}}},
                 {"dailyDealsTimeoutHours", 6}}}});
    const auto config = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    // An ASSERT, because the next lines index the list. The kept packs stay in order, so the fifth
    // entry is now at index 1.
    ASSERT_EQ(config.softBlocks.size(), 2u);
    EXPECT_EQ(config.softBlocks[1].softReward, 30000);
    EXPECT_EQ(config.softBlocks[1].hardPrice, 200);
    EXPECT_EQ(config.boostPlantsBlocks.size(), 3u)
        << "a section without boosters keeps the three default ones";
    EXPECT_EQ(config.dailyDealsTimeoutHours, 6);
    EXPECT_EQ(errors.size(), 3u);

    UseConfig({{"hardCurrencyShopConfig", {{"softBlocks", nullptr}, {"dailyDealsTimeoutHours", 6}}}});
    // A null softBlocks rejects the whole section, not just the list: the timeout is the
    // fallback's 12 and not the 6 given beside it.
    EXPECT_EQ(HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig().dailyDealsTimeoutHours, 12);
}

}  // namespace

#include "game/economy/HardShopData.h"

#include <fstream>
#include <sstream>

namespace {

// Reads the configuration file from the assets folder, so an edit there that the parsers refuse,
// or that changes the number of packs, fails here.
TEST_F(CurrencyPacksTest, ThePackagedConfigurationSellsCoinPacksBoostersAndDealsOffline)
{
    std::ifstream file(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "game_config.json");
    std::stringstream text;
    text << file.rdbuf();
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    ASSERT_TRUE(config->OverlayFromConfigurationText(text.str()));
    Game::Config::LumenoConfig::SetCurrent(config);
    const auto shop = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    EXPECT_EQ(shop.softBlocks.size(), 4u);
    EXPECT_EQ(shop.boostPlantsBlocks.size(), 3u);
    // The deals in the file must equal the built-in pool, so the two have to be changed together.
    EXPECT_EQ(Game::Offers::DailyDealConfigHelper::PoolFromJson(shop.dailyDealsPool),
              Game::Offers::DailyDealConfigHelper::DefaultPool());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
