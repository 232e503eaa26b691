// The ball, pin and effect pages of the shop: what their blocks show and what
// a press does to the player's coins and skins.
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/BallsData.h"
#include "game/economy/PinAndBallsShopData.h"
#include "game/economy/PinsData.h"
#include "game/economy/SkinPages.h"

#include "eng/core/Clock.h"
#include "eng/core/Random.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Game::Skins;
using eng::SettingsStore;
using Outcome = SkinPurchase::Outcome;
using std::chrono::minutes;

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

// Each test runs on an in-memory settings store, a fixed random seed and a clock moved by hand.
// Profile must run before a page is built: player is null until then, and the pages take *player.
class SkinPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::Main().OpenInMemory();
        eng::Random::InitState(5);
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override
    {
        // clock is a member, so the global pointer to it is dropped before it goes; opening the
        // store again discards this test's settings.
        eng::Clock::SetCurrent(nullptr);
        SettingsStore::Main().OpenInMemory();
    }

    // A profile at the level number with the coins.
    void Profile(int levelNumber, double coins)
    {
        // The stored level counts from zero, so level number 4 is saved as 3. Keys not written
        // here stay as they are, which lets a test write owned skins before it calls this.
        SettingsStore::Main().SetInt("UserLevel", levelNumber - 1);
        SettingsStore::Main().SetString("ProfileSoftCurrency", std::to_string(static_cast<long long>(coins)));
        // The settings are written first because the player and the data objects read them while
        // loading. A second call replaces the player, so pages must be built again.
        player = std::make_unique<Game::Data::PlayerData>();
        player->SaveInitialData();
        balls.LoadData();
        pins.LoadData();
        shop.LoadData();
        effects.LoadData();
    }

    eng::ManualClock clock;
    Game::Config::LumenoConfig config;
    std::unique_ptr<Game::Data::PlayerData> player;
    BallsData balls;
    PinsData pins;
    PinAndBallsShopData shop;
    BallEffectsData effects;
};

TEST_F(SkinPagesTest, TheBallOfferShowsAPriceThatIsChargedAndThenLocksUntilTheNextBlockOfLevels)
{
    Profile(4, 12000);
    HardShopBallPageController page(balls, shop, *player, config);
    page.Init();
    ASSERT_EQ(page.Blocks().size(), 1u);
    EXPECT_TRUE(page.Blocks()[0].selected);
    ASSERT_TRUE(page.NextBall().has_value());
    EXPECT_TRUE(page.NextBall()->buyShown);
    EXPECT_DOUBLE_EQ(page.NextBall()->price, 10000);

    // Coins earned after the offer was shown do not raise what it charges.
    player->AddSoftCurrency(8000, Game::Analytics::SoftIncomeType::INCOME_LEVEL_COMPLETE);
    std::vector<int> popups;
    page.OnNewSkin.Subscribe([&](int skin) { popups.push_back(skin); });
    const SkinPurchase bought = page.BuyRandomBall();
    ASSERT_EQ(bought.outcome, Outcome::Bought);
    // 12000 + 8000 - 10000: the purchase charges the price that was shown.
    EXPECT_DOUBLE_EQ(player->SoftCurrency(), 10000);
    EXPECT_EQ(balls.ActiveBall(), bought.skin);
    EXPECT_NE(bought.skin, balls.NextOpenByReward());
    EXPECT_EQ(popups, std::vector<int>{bought.skin});
    EXPECT_EQ(SettingsStore::Main().GetInt("BoughtOnLevel_Ball"), 3);
    ASSERT_EQ(page.Blocks().size(), 2u);
    EXPECT_FALSE(page.Blocks()[0].selected);
    EXPECT_TRUE(page.Blocks()[1].selected);
    // Bought at level number 4: locked until level 6.
    ASSERT_TRUE(page.NextBall().has_value());
    EXPECT_TRUE(page.NextBall()->lockedShown);
    EXPECT_FALSE(page.NextBall()->buyShown);
    EXPECT_EQ(page.NextBall()->level, 6);
    // While locked the purchase is refused, though the 10000 coins left would cover the earlier
    // price.
    EXPECT_EQ(page.BuyRandomBall().outcome, Outcome::Unavailable);
    EXPECT_DOUBLE_EQ(player->SoftCurrency(), 10000);

    page.SelectBall(0);
    EXPECT_EQ(balls.ActiveBall(), 0);
    EXPECT_TRUE(page.Blocks()[0].selected);
    EXPECT_FALSE(page.Blocks()[1].selected);
}

TEST_F(SkinPagesTest, TooFewCoinsOpenTheExchangeForTheDifferenceOrShowTheNotice)
{
    struct Case {
        bool exchange;
        Outcome outcome;
    };
    // Profile puts the coins back to 8000 on each pass, and the flag is set before the pages are
    // built.
    for (const Case c : {Case{true, Outcome::NeedCoins}, Case{false, Outcome::NotEnoughCoins}}) {
        Profile(5, 8000);
        config.coinsForGemExchangeEnabled = c.exchange;
        HardShopBallPageController ballsPage(balls, shop, *player, config);
        HardShopPinPageController pinsPage(pins, shop, *player, config);
        ballsPage.Init();
        pinsPage.Init();
        const SkinPurchase ball = ballsPage.BuyRandomBall();
        const SkinPurchase pin = pinsPage.BuyRandomPin();
        EXPECT_EQ(ball.outcome, c.outcome);
        EXPECT_EQ(pin.outcome, c.outcome);
        if (c.exchange) {
            // Only the missing part is asked for: 10000 - 8000. The source tells which page wants
            // the exchange.
            EXPECT_DOUBLE_EQ(ball.missingCoins, 2000);
            EXPECT_EQ(ball.exchangeSource, "BallsShop");
            EXPECT_EQ(pin.exchangeSource, "PinsShop");
        }
        EXPECT_DOUBLE_EQ(player->SoftCurrency(), 8000);
        EXPECT_EQ(balls.GetOpenedBalls().size(), 1u);
        EXPECT_EQ(pins.GetOpenedPins().size(), 1u);
    }
}

TEST_F(SkinPagesTest, TheNextRewardedBallIsNeverOfferedForCoinsAndWithNothingLeftTheOfferHides)
{
    // Every catalogue ball owned but two; one of them is the next rewarded one.
    Profile(5, 50000);
    const auto list = BallsDataBuilder::BuildData();
    const int reward = balls.NextOpenByReward();
    int other = 0;
    std::string opened = "0";
    for (const BallData& b : list) {
        const int type = static_cast<int>(b.ballType);
        // Picks the one ball left for sale. Zero stands for none picked yet, so if ball 0 comes by
        // first, other stays 0 and the next ball is taken; ball 0 is in the opened list from the
        // start.
        if (type != reward && other == 0) {
            other = type;
        } else if (type != reward) {
            opened += "," + std::to_string(type);
        }
    }
    SettingsStore::Main().SetString("OpenedBalls", opened);
    balls.LoadData();
    HardShopBallPageController page(balls, shop, *player, config);
    page.Init();
    // The pick is random, so it is drawn 20 times to show that the rewarded ball does not come up.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(page.GetRandomBallId(), other);
    }
    ASSERT_EQ(page.BuyRandomBall().skin, other);
    // One ball is still unowned, but it is reserved as a reward, so the page has nothing to sell.
    EXPECT_FALSE(page.NextBall().has_value());
    EXPECT_EQ(page.BuyRandomBall().outcome, Outcome::Unavailable);
}

TEST_F(SkinPagesTest, TheSuperPinIsReadyOnAFreshInstallStaysTheSameAcrossARestartAndWaitsAfterAWin)
{
    Profile(5, 0);
    HardShopPinPageController page(pins, shop, *player, config);
    page.Init();
    SuperPinController super(pins, shop, config);
    // The page learns of a win through this event and then adds and selects the new block; without
    // it the second block checked below would not appear.
    super.OnUnlock.Subscribe([&](const PinData& pin) { page.UnlockRewardBlock(pin); });
    int reschedules = 0;
    super.rescheduleNotifications = [&] { ++reschedules; };
    super.SetupItem();
    ASSERT_EQ(super.State(), SuperSkinState::Ready);
    // A copy, because the win replaces the pin that SuperPin() gives and the checks afterwards
    // need the old one.
    const PinData offered = *super.SuperPin();

    // A second controller on the same data plays the part of a restart: it must find the stored
    // choice and not draw a new one.
    SuperPinController again(pins, shop, config);
    again.SetupItem();
    EXPECT_EQ(again.SuperPin()->pinType, offered.pinType);

    super.OnRewardedFinished(false);  // a skipped ad changes nothing
    EXPECT_FALSE(pins.IsPinOpened(offered.pinType));
    super.OnRewardedFinished(true);
    EXPECT_TRUE(pins.IsPinOpened(offered.pinType));
    EXPECT_EQ(pins.ActivePin(), static_cast<int>(offered.pinType));
    // One call from the finished ad, none from the skipped one before.
    EXPECT_EQ(reschedules, 1);
    ASSERT_EQ(page.Blocks().size(), 2u);
    EXPECT_TRUE(page.Blocks()[1].selected);
    EXPECT_EQ(SettingsStore::Main().GetString("SuperPinTime"), std::to_string(kNow));
    EXPECT_EQ(super.State(), SuperSkinState::Waiting);
    EXPECT_NE(super.SuperPin()->pinType, offered.pinType);
    super.OnRewardedFinished(true);  // not yet: still waiting
    EXPECT_EQ(pins.GetOpenedPins().size(), 2u);

    // The wait is bracketed: 239 minutes after the win is too early and 241 is enough. The state
    // is read after Update, which looks at the clock.
    clock.Advance(minutes(239));
    super.Update();
    EXPECT_EQ(super.State(), SuperSkinState::Waiting);
    clock.Advance(minutes(2));
    super.Update();
    EXPECT_EQ(super.State(), SuperSkinState::Ready);
}

TEST_F(SkinPagesTest, WithEveryPinOfTheFirstSixteenOwnedThePinOfferGoesAndTheSuperPinComesSoon)
{
    std::string all = R"({"data":[)";
    for (int i = 0; i <= 15; ++i) {
        all += (i ? "," : "") + std::string(R"({"pinType":)") + std::to_string(i) + "}";
    }
    // Must come before Profile, which loads the pins from this key.
    SettingsStore::Main().SetString("UserPins", all + "]}");
    Profile(9, 90000);
    HardShopPinPageController page(pins, shop, *player, config);
    page.Init();
    EXPECT_EQ(page.Blocks().size(), 16u);
    // The 90000 coins rule out a lack of money as the reason.
    EXPECT_FALSE(page.NextPin().has_value());
    SuperPinController super(pins, shop, config);
    super.SetupItem();
    EXPECT_EQ(super.State(), SuperSkinState::ComingSoon);
    // With no pin left to offer, -1 is stored as the choice.
    EXPECT_EQ(SettingsStore::Main().GetInt("LastSuperObject_Pin"), -1);
}

TEST_F(SkinPagesTest, TheSuperBallWinsTheDesignatedBallAndTimesTheNextFromTheWin)
{
    Profile(5, 0);
    HardShopBallPageController page(balls, shop, *player, config);
    page.Init();
    SuperBallController super(balls, config);
    super.OnUnlock.Subscribe([&](int ball) { page.UnlockRewardBlock(ball); });
    super.SetupItem();
    ASSERT_EQ(super.State(), SuperSkinState::Ready);
    // Read before the ad is finished, as winning picks the next ball at once.
    const int designated = super.NextSuperBall();
    super.OnRewardedFinished(true);
    EXPECT_TRUE(balls.IsBallOpened(static_cast<BallTypes>(designated)));
    EXPECT_EQ(balls.ActiveBall(), designated);
    EXPECT_EQ(SettingsStore::Main().GetString("OpenBallTime"), std::to_string(kNow));
    EXPECT_EQ(super.State(), SuperSkinState::Waiting);
    EXPECT_NE(super.NextSuperBall(), designated);
}

TEST_F(SkinPagesTest, AnEffectBlockShowsActivateThenPauseAndItsTimerStopsWhilePaused)
{
    Profile(5, 0);
    effects.AddEffect(0, 5);   // the selected one
    effects.AddEffect(2, 90);  // selected now, fire paused
    effects.SwitchEffect(0);   // back to fire: the rainbow trail waits with 1 h 30 min
    HardShopEffectPageController page(effects);
    page.Init();
    // Blocks are indexed by effect id, and the lambda returns a copy, so each call shows the
    // page's state at that moment.
    const auto block = [&](int id) { return page.Blocks()[static_cast<std::size_t>(id)]; };
    EXPECT_TRUE(block(2).activateShown);
    EXPECT_FALSE(block(2).pauseShown);
    EXPECT_TRUE(block(2).timerShown);
    EXPECT_FALSE(block(2).selectedShown);
    EXPECT_TRUE(block(1).lockedShown);
    EXPECT_FALSE(block(1).activateShown);

    // Selecting a waiting effect starts it and pauses the one that ran, so the two do not run
    // together.
    page.SelectEffect(2);
    EXPECT_TRUE(block(2).pauseShown);
    EXPECT_TRUE(block(2).selectedShown);
    EXPECT_FALSE(block(2).activateShown);
    EXPECT_TRUE(block(0).activateShown);  // fire waits now

    // A press on the effect that is running pauses it.
    page.SelectEffect(2);
    EXPECT_TRUE(block(2).activateShown);
    EXPECT_FALSE(block(2).pauseShown);
    EXPECT_TRUE(effects.GetEffect(2)->IsPaused());
    const std::string frozen = block(2).timerText;
    clock.Advance(minutes(3));
    page.Tick(1.5f);
    EXPECT_EQ(block(2).timerText, frozen);

    // An effect that runs out while the page shows turns locked at its next tick.
    page.SelectEffect(0);
    // Fire had 5 minutes and used none, since no time passed before it was paused; 6 minutes now
    // outlast it.
    clock.Advance(minutes(6));
    page.Tick(1.5f);
    EXPECT_TRUE(block(0).lockedShown);
    EXPECT_FALSE(block(0).pauseShown);
}

}  // namespace
