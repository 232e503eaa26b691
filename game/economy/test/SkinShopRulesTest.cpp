// The coin purchase rule of the ball and pin pages and when the level shop is queued.
#include "game/core/LumenoConfig.h"
#include "game/economy/LevelShopData.h"
#include "game/economy/PinAndBallsShopData.h"

#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

using namespace Game::Skins;
using eng::SettingsStore;

// Checks the rules that decide when a skin can be bought again, what it costs and when the level
// shop is queued. The rules are static calls that get the stored records and a config passed in,
// so each case fills those in and compares one answer. The records save to the settings store,
// which is emptied before and after each test; within a test, a newly loaded record sees what an
// earlier one saved.
class SkinShopRulesTest : public testing::Test {
protected:
    void SetUp() override { SettingsStore::Main().OpenInMemory(); }
    void TearDown() override { SettingsStore::Main().OpenInMemory(); }
};

TEST_F(SkinShopRulesTest, ASkinCanBeBoughtAgainAtTheNextMultipleOfTheStepAboveTheLastPurchase)
{
    // A purchase on user level n happens while playing level n + 1, and the answer is the first
    // multiple of the step above that level. Bought on 2 with step 3: level 3 is being played, so
    // the next is 6, not 3. A step of zero or less gives 0 instead of a division.
    struct Case {
        int boughtOnUserLevel;
        int every;
        int next;
    };
    const Case cases[] = {{0, 3, 3}, {3, 3, 6}, {2, 3, 6}, {5, 3, 9}, {4, 1, 6}, {7, 0, 0}, {7, -2, 0}};
    for (const Case& c : cases) {
        PinAndBallsShopData data;
        data.LoadData();
        data.SetPinBoughtOnLevel(c.boughtOnUserLevel);
        data.SetBallBoughtOnLevel(c.boughtOnUserLevel);
        Game::Config::LumenoConfig config;
        config.shopBuyPinEveryXLevel = c.every;
        config.shopBuyBallEveryXLevel = c.every;
        EXPECT_EQ(PinsAndBallsBuyController::GetNextValidForBuyLevel(data, config), c.next)
            << c.boughtOnUserLevel;
        EXPECT_EQ(PinsAndBallsBuyController::GetNextValidForBuyLevelBall(data, config), c.next);
    }
    // The level of a purchase is kept under the stored keys.
    EXPECT_EQ(SettingsStore::Main().GetInt("BoughtOnLevell_Pin"), 7);
    // The value is that of the last case. The pin key is spelled with a double l and this one is
    // not; both must stay as they are, or saved values would no longer be found.
    EXPECT_EQ(SettingsStore::Main().GetInt("BoughtOnLevel_Ball"), 7);
}

TEST_F(SkinShopRulesTest, ThePriceFollowsTheBalanceAboveItsFloor)
{
    const Game::Config::LumenoConfig config;
    // The price is the balance times 0.6, but at least 10000: 12000 coins would give about 7200
    // and are raised to the floor, while 50000 give about 30000.
    struct Case {
        double coins;
        double price;
    };
    // 0.6 is a single-precision coefficient widened to double.
    const Case cases[] = {{0, 10000}, {10000, 10000}, {12000, 10000}, {50000, 50000 * 0.60000002384185791}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PinsAndBallsBuyController::GetPrice(c.coins, config), c.price) << c.coins;
        EXPECT_DOUBLE_EQ(PinsAndBallsBuyController::GetPriceBalls(c.coins, config), c.price) << c.coins;
    }
    // Widening the coefficient adds about 0.0000000238, which at 50000 coins comes to the 0.0012
    // seen here.
    EXPECT_NEAR(PinsAndBallsBuyController::GetPrice(50000, config), 30000.0011920929, 1e-9);
}

TEST_F(SkinShopRulesTest, TheSuperPinOnOfferAndItsTimeOutliveARestart)
{
    PinAndBallsShopData data;
    data.LoadData();
    // -1 stands for no super pin chosen yet, since 0 is a real pin type.
    EXPECT_EQ(data.LastSuperPin(), -1);
    EXPECT_LT(data.SuperPinTime().ToUnixSeconds(), 1000000000);
    data.SetLastSuperPin(9);
    // The time is given as UTC, so the seconds compared below do not depend on the machine's time
    // zone.
    data.SetSuperPinTime(Core::DateTime::FromCalendar(2031, 2, 3, 4, 5, 6, Core::DateTimeKind::Utc));
    PinAndBallsShopData again;
    again.LoadData();
    EXPECT_EQ(again.LastSuperPin(), 9);
    EXPECT_EQ(again.SuperPinTime().ToUnixSeconds(), 1927857906);
}

TEST_F(SkinShopRulesTest, TheLevelShopIsQueuedOncePerLevelAfterNormalLevelsWithOffersConfigured)
{
    Game::Config::LumenoConfig withOffers;
    withOffers.levelShop.value = nlohmann::json::parse(R"({"itemsPool": [{"type": 1, "rewardContent": 100,
        "currency": 0, "price": 0}]})");
    Game::Config::LumenoConfig withoutSection;
    Game::Config::LumenoConfig emptySection;
    emptySection.levelShop.value = nlohmann::json::parse(R"({"firstItems": [], "itemsPool": []})");
    Game::Config::LumenoConfig malformed;
    // Valid JSON, but a string where an object is expected; it must count as no offers and not
    // throw.
    malformed.levelShop.value = nlohmann::json::parse(R"("shop")");

    struct Case {
        // The cases point to the configs above, which have to outlive them.
        const Game::Config::LumenoConfig* config;
        bool normal;
        int userLevel;
        int lastSeen;
        bool shown;
    };
    const Case cases[] = {
        {&withOffers, true, 0, 0, false},  // the first level
        {&withOffers, true, 1, 0, true},
        {&withOffers, true, 4, 4, false},  // seen at this level already
        {&withOffers, true, 5, 4, true},
        {&withOffers, false, 5, 4, false},     // a bonus, challenge or riddle level
        {&withoutSection, true, 5, 4, false},  // nothing to offer: never queued
        {&emptySection, true, 5, 4, false},
        {&malformed, true, 5, 4, false},
    };
    for (const Case& c : cases) {
        LevelShopData data;
        data.LoadData();
        // The shop is due only if the level is above the one last seen: 5 after 4 is, 4 after 4 is
        // not.
        data.SetLastSeen(c.lastSeen);
        EXPECT_EQ(LevelShopShowController::NeedShowLevelShop(c.normal, c.userLevel, data, *c.config), c.shown)
            << c.userLevel << "/" << c.lastSeen;
    }
    LevelShopData data;
    data.LoadData();
    // The loop only asked whether to show the shop, which leaves the count at 0, so adding one
    // stores 1.
    data.SetShowQueue(data.ShowQueue() + 1);
    EXPECT_EQ(SettingsStore::Main().GetInt("LevelShopShowed"), 1);
}

}  // namespace
