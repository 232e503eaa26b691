// The event screens in the gameplay scene's menu, driven through the pointer
// path as a player would: the win streak's chest after a fifth win, the tap
// that goes on and the choice after a broken chain; the lucky box opened for
// an advertisement or declined; the chest room's keys, chests and refill.
#include "EventsTestSupport.h"

#include "game/events/BonusChestLayout.h"
#include "game/events/ChestKeysData.h"
#include "game/events/ChestsLayout.h"
#include "game/events/EventsArea.h"
#include "game/events/WinStreakData.h"
#include "game/events/WinStreakLayout.h"

#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedAdsGate.h"
#include "game/economy/BallsData.h"
#include "game/economy/SkinsArea.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace Game::Data::Testing {
namespace {

using Events::LayoutEvents::LayoutEvents;

constexpr const char* kScreen = "MainMenu/WinStreakLayout/Window/";

// Each test puts the streak, level or keys in place, calls Open once, then alternates Click with
// Seconds, because buttons and panels grow in over time. Results are read from what the screens
// leave behind: paid.payments, the closes and closed records, the streak record and the settings
// store.
class EventScreensTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        SetUtc(2026, 3, 28, 23, 30, 60);
        auto config = std::make_shared<Config::LumenoConfig>();
        // Two chains with different rewards let a test tell which one was paid: finishing the
        // first must give Coins(150), and the streak then moves to chain index 1.
        config->winStreak.value = nlohmann::json::parse(
            R"({"enabled":true,"fromLevel":0,"chains":[{"rewards":[{"Key":0,"Value":"150"}]},{"rewards":[{"Key":1,"Value":"5"}]}]})");
        // Level 4 is on this list, so the lucky box is due there. The 3 second timeout is what the
        // decline test waits out before its second tap.
        config->luckyBoxFirstLevels = "4,7";
        config->luckyBoxNoThanksTimeout = 3.0f;
        Config::LumenoConfig::SetCurrent(config);
        // Clicks travel through the feed and pointer system of this fixture, so an element has to
        // be reachable by a real tap. The inspector keeps these addresses, which is why TearDown
        // clears them.
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        // Both areas register before ModuleInit, which makes the records that GetAs returns below.
        // Passing paid.Applier() sends event rewards to paid.payments instead of the profile.
        Skins::SkinsArea::Register(Core::Startup::GameAreas::Current());
        EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        streak = data.GetAs<WinStreakData>(DataModule::Record::WinStreakData);
        // With the switch answering true, a rewarded button pays at once and no advertisement has
        // to play. The test for a missing advertisement removes it again.
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        m_close =
            FeatureRecords::OnWinStreakLayoutClose().Subscribe([this](bool kept) { closes.push_back(kept); });
        // Counts only the closing of the three event layouts; openings and other layouts are
        // ignored, so closed == 1 means exactly one event screen went away.
        m_layouts = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if ((name == WinStreakLayout::kLayoutName || name == BonusChestLayout::kLayoutName ||
                 name == ChestsLayout::kLayoutName) &&
                !active) {
                ++closed;
            }
        });
    }
    void TearDown() override
    {
        // Both handlers capture this and the events outlive the fixture, so a handler left
        // subscribed would write into a destroyed test on the next signal.
        FeatureRecords::OnWinStreakLayoutClose().Unsubscribe(m_close);
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        // Tests that never call Open have no module. Where there is one, it is shut down before
        // the world holding its screens is cleared.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // From here on, process-wide state is put back, since it would otherwise carry over into
        // the next test or point at members of this fixture, such as data, feed and pointers.
        MainMenu::GameplayScreenMakers::Current() = {};
        GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
        EventsTest::TearDown();
    }
    // The screens are built and the module initialised before the event is sent, so that there is
    // something to answer it. To show a layout again in the same test, send the event alone, as
    // the broken chain test does.
    void Open(std::string_view layout = WinStreakLayout::kLayoutName)
    {
        MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<MainMenu::MainMenuModule>();
        module->ModuleInit();
        LayoutEvents::SendSetLayoutActiveEvent(layout, true);
    }
    // Runs whole frames at 30 per second and drops any fraction: 2.5 seconds is 75 frames. Waits
    // in the tests are therefore game time, not real time.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    // True says that the element was found and took the tap, not that the tap had an effect. Tests
    // ignore the result where a tap is expected to do nothing.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    // The window opens before each win is recorded, the same order as in play: the screen for the
    // fifth win is shown while the record still counts four.
    void Wins(int count)
    {
        for (int i = 0; i < count; ++i) {
            streak->OpenWindow();
            streak->LevelCompleted();
        }
    }

    PaidRewards paid;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    // Takes a reference to feed, so feed must stay declared above it; members are constructed in
    // declaration order.
    eng::PointerSystem pointers{eng::World::Main(), feed};
    DataModule data;
    WinStreakData* streak = nullptr;
    std::unique_ptr<MainMenu::MainMenuModule> module;
    // Holds one entry per choice on the lose panel, true for a kept chain. A claimed chest or a
    // tap to go on adds to closed but not here.
    std::vector<bool> closes;
    int closed = 0;

private:
    std::uint64_t m_close = 0;
    std::uint64_t m_layouts = 0;
};

TEST_F(EventScreensTest, TheFifthWinOpensTheChestAndItsClaimPaysThatChain)
{
    ASSERT_NE(streak, nullptr);
    // Four recorded wins are enough for the queue to ask for the screen, because the window shows
    // the win that is about to be counted.
    Wins(4);
    EXPECT_TRUE(GameProcess::RewardedLayoutsQueue::CurrentTests().shouldShowWinStreak());
    Open();
    Seconds(0.3);
    // At 0.3 seconds the chain is still growing and the claim button must not be there yet; by 2.8
    // seconds it must take a tap.
    EXPECT_FALSE(Shown(std::string(kScreen) + "RewardLayoutPanel/ClaimRewardsButton"));
    Seconds(2.5);
    ASSERT_TRUE(Click(std::string(kScreen) + "RewardLayoutPanel/ClaimRewardsButton"));
    Seconds(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(closes.empty());
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].rewards[0], Coins(150));
    // Claiming pays but does not record the win. This call adds the fifth one, which completes
    // chain 0 and starts chain 1 with no levels done.
    streak->LevelCompleted();
    EXPECT_EQ(streak->CurrentChainIndex(), 1);
    EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
}

TEST_F(EventScreensTest, AnEarlierWinGoesOnAtATapOnceTheChainHasGrown)
{
    Wins(1);
    Open();
    Seconds(0.3);
    Click("MainMenu/WinStreakLayout");
    EXPECT_EQ(closed, 0);  // the chain is still growing
    Seconds(1.5);
    // The flag is read from the component itself to show that the tap has become available before
    // it is used, and that no reward panel came up for an unfinished chain.
    const auto* layout = eng::World::Main().Find("MainMenu")->GetComponentInChildren<WinStreakLayout>(true);
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->TapToCloseAvailable());
    EXPECT_FALSE(Shown(std::string(kScreen) + "RewardLayoutPanel"));
    ASSERT_TRUE(Click("MainMenu/WinStreakLayout"));
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(paid.payments.empty());
}

TEST_F(EventScreensTest, ABrokenChainIsKeptForAnAdvertisementOrLetGo)
{
    struct Case {
        const char* button;
        bool kept;
        double closesAfter;
        int winsAfter;
    };
    // Saving closes at once and keeps both wins. Letting go closes after about 1.8 seconds and
    // leaves none.
    const Case cases[] = {{"LoseStreakPanel/SaveStreak", true, 0.0, 2},
                          {"LoseStreakPanel/LooseStreak", false, 1.8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        closes.clear();
        closed = 0;
        streak->SaveProgress();
        // Tops the chain up to two wins: the first pass adds 2 - 0 = 2, the second adds 2 - 2 = 0
        // because the saved chain still has both. The order of the cases matters for that.
        Wins(2 - streak->LevelsInChainCompleted());
        ASSERT_TRUE(streak->LevelFailed());
        // The second pass reuses the module and screens from the first and only shows the layout
        // again.
        if (!module) {
            Open();
        } else {
            LayoutEvents::SendSetLayoutActiveEvent(WinStreakLayout::kLayoutName, true);
        }
        Seconds(0.7);
        EXPECT_TRUE(Shown(std::string(kScreen) + "LoseStreakPanel"));
        Click("MainMenu/WinStreakLayout");  // a tap beside the panel chooses nothing
        EXPECT_TRUE(closes.empty());
        ASSERT_TRUE(Click(std::string(kScreen) + c.button));
        if (c.closesAfter > 0.0) {
            // Two lost wins fall off the liana first.
            Seconds(c.closesAfter - 0.2);
            EXPECT_TRUE(closes.empty());
            Seconds(0.4);
        }
        EXPECT_EQ(closes, std::vector<bool>{c.kept});
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(streak->LevelsInChainCompleted(), c.winsAfter);
        // Lets the closing finish before the next case shows the same layout again.
        Seconds(1.0);
    }
}

TEST_F(EventScreensTest, TheLuckyBoxOpensForAnAdvertisementAndPaysItsFirstGift)
{
    data.PlayerData().SetUserLevel(4);
    // Held by reference, so each call asks whatever question is installed at that moment: true
    // before the box is shown at level 4, false afterwards.
    const auto& question = GameProcess::RewardedLayoutsQueue::CurrentTests().needShowBonusChest;
    ASSERT_TRUE(question());
    Open(BonusChestLayout::kLayoutName);
    Seconds(0.6);
    EXPECT_FALSE(question()) << "showing counts for this level";
    const std::string screen = "MainMenu/BonusChestLayout/Window/";
    ASSERT_TRUE(Click(screen + "OpenChestButton"));
    // The gift is paid on opening, before any frame runs. The claim button only sends the coins
    // flying and closes, which is why the count is still one at the end.
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].rewards[0], Coins(1500));
    EXPECT_EQ(paid.payments[0].income, Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
    EXPECT_FALSE(Shown(screen + "OpenChestButton"));
    EXPECT_FALSE(Shown(screen + "NoThanksButton"));
    EXPECT_TRUE(Shown(screen + "Prize/AmountText"));
    Seconds(2.2);
    ASSERT_TRUE(Click(screen + "ClaimButton"));
    // A second tap during the flight must neither pay again nor close a second time.
    Click(screen + "ClaimButton");
    Seconds(2.5);
    EXPECT_EQ(closed, 0);  // the coins are still flying
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(paid.payments.size(), 1u);
    // One gift has been used, so the index has moved from 0 to 1.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestGiftIndex"), 1);
}

TEST_F(EventScreensTest, TheLuckyBoxCanBeDeclinedOnceNoThanksHasGrownIn)
{
    data.PlayerData().SetUserLevel(11);
    Open(BonusChestLayout::kLayoutName);
    Seconds(1.0);
    const std::string noThanks = "MainMenu/BonusChestLayout/Window/NoThanksButton";
    Click(noThanks);
    EXPECT_EQ(closed, 0) << "not offered yet";
    // Brings the total to 4 seconds, past the 3 second timeout; the tap at 1 second came too
    // early.
    Seconds(3.0);
    ASSERT_TRUE(Click(noThanks));
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(paid.payments.empty());
    // Declining still marks level 11 as seen, but the gift index stays at 0 because no gift was
    // given.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestLastSeen"), 11);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestGiftIndex"), 0);
}

// The open button pays only for a watched advertisement: with none ready a
// tap gives nothing.
TEST_F(EventScreensTest, TheLuckyBoxStaysShutWithoutAnAdvertisement)
{
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
    data.PlayerData().SetUserLevel(4);
    Open(BonusChestLayout::kLayoutName);
    Seconds(0.6);
    const std::string screen = "MainMenu/BonusChestLayout/Window/";
    // The tap lands, so the missing payment comes from the advertisement gate and not from a
    // button that could not be reached.
    ASSERT_TRUE(Click(screen + "OpenChestButton"));
    Seconds(0.5);
    EXPECT_TRUE(paid.payments.empty());
    EXPECT_TRUE(Shown(screen + "OpenChestButton"));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestGiftIndex"), 0);
}

class ChestRoomTest : public EventScreensTest {
protected:
    static constexpr const char* kRoom = "MainMenu/ChestsLayout/Window/";
    static constexpr int kFirstBallToWin = static_cast<int>(Skins::BallTypes::BALL_DONUT);

    // Dereferences without a check, so it may only be used after SetUp has run ModuleInit.
    ChestKeysData& Keys() { return *data.GetAs<ChestKeysData>(DataModule::Record::ChestKeysData); }
    // Reads the settings store rather than the record, so the tests also prove that each spent or
    // refilled key was saved.
    static int StoredKeys() { return eng::SettingsStore::Main().GetInt("ChestKeysCount"); }
    bool OpenChest(int index) { return Click(std::string(kRoom) + "Chests/Chest" + std::to_string(index)); }
    // Collects ball numbers in the order paid, looking only at payments with a single reward; a
    // ball inside a larger bundle would be missed.
    std::vector<int> BallPrizes() const
    {
        std::vector<int> balls;
        for (const PaidRewards::Payment& p : paid.payments) {
            if (p.rewards.size() == 1 && p.rewards[0].Key == Offers::OfferRewardType::Ball) {
                balls.push_back(std::stoi(p.rewards[0].Value));
            }
        }
        return balls;
    }
};

// A whole visit: three keys open three chests of the first visit's table; a
// tap without a key spends nothing; the advertisement refills the keys twice;
// the ball shown as the best prize comes out of the first chest of its phase;
// after the ninth chest only the next button is offered, and leaving counts
// the room as seen.
TEST_F(ChestRoomTest, AVisitOpensNineChestsWithRefilledKeysAndGivesTheBestPrizeOnce)
{
    Keys().SetChestKeysCount(3);
    const auto& queued = GameProcess::RewardedLayoutsQueue::CurrentTests().chestKeysCount;
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued(), 3) << "three keys queue the room";
    Open(ChestsLayout::kLayoutName);
    Seconds(3.0);
    EXPECT_TRUE(Shown(std::string(kRoom) + "BestPrize/BallIcon"));
    EXPECT_FALSE(Shown(std::string(kRoom) + "BestPrize/CommonPrize"));
    // 325 is listed twice but a set keeps it once, so this checks that each prize belongs to the
    // table, not how often it may appear.
    const std::set<int> firstVisit{125, 150, 325, 200, 225, 250, 275, 325, 375};
    for (int chest = 0; chest < 3; ++chest) {
        ASSERT_TRUE(OpenChest(chest));
        // The repeated tap must not cost a key: after chests 0, 1 and 2 the store holds 2, 1 and
        // 0.
        EXPECT_TRUE(OpenChest(chest)) << "an open chest takes the tap";
        EXPECT_EQ(StoredKeys(), 2 - chest);
    }
    ASSERT_EQ(paid.payments.size(), 3u);
    for (const PaidRewards::Payment& p : paid.payments) {
        ASSERT_EQ(p.rewards.size(), 1u);
        EXPECT_EQ(p.rewards[0].Key, Offers::OfferRewardType::Coins);
        EXPECT_EQ(firstVisit.count(std::stoi(p.rewards[0].Value)), 1u) << p.rewards[0].Value;
        EXPECT_EQ(p.income, Analytics::SoftIncomeType::INCOME_GIFTS_ROOM);
    }
    EXPECT_FALSE(Shown(std::string(kRoom) + "Buttons/GetKeysButton"));
    // The tap lands but chest 3 stays shut, so it is still there to be the first one opened after
    // the refill.
    ASSERT_TRUE(OpenChest(3));
    EXPECT_EQ(paid.payments.size(), 3u) << "no key, no chest";
    for (int refill = 0; refill < 2; ++refill) {
        Seconds(1.5);
        ASSERT_TRUE(Click(std::string(kRoom) + "Buttons/GetKeysButton")) << refill;
        EXPECT_EQ(StoredKeys(), 3);
        EXPECT_FALSE(Shown(std::string(kRoom) + "Buttons/GetKeysButton"));
        // Refill 0 opens chests 3 to 5 and refill 1 opens 6 to 8, each round using up its three
        // keys.
        for (int chest = 3 + 3 * refill; chest < 6 + 3 * refill; ++chest) {
            ASSERT_TRUE(OpenChest(chest));
        }
    }
    ASSERT_EQ(paid.payments.size(), 9u);
    EXPECT_EQ(BallPrizes(), std::vector<int>{kFirstBallToWin});
    // Payments 3 and 6 are the first after each refill. Exactly one of them must be the ball,
    // whichever phase was picked.
    const bool ballInFourth = paid.payments[3].rewards[0].Key == Offers::OfferRewardType::Ball;
    const bool ballInSeventh = paid.payments[6].rewards[0].Key == Offers::OfferRewardType::Ball;
    EXPECT_NE(ballInFourth, ballInSeventh);
    Seconds(1.5);
    EXPECT_FALSE(Shown(std::string(kRoom) + "Buttons/GetKeysButton"));
    ASSERT_TRUE(Click(std::string(kRoom) + "Buttons/NextButton"));
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ChestsSeen"), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetString("SkippedBalls"), "");
}

// Leaving after three chests, before the best prize's phase: the shown ball
// is passed over, so the next room shows the following one.
TEST_F(ChestRoomTest, LeavingWithoutTheBestPrizePassesItsBallOver)
{
    Keys().SetChestKeysCount(3);
    Open(ChestsLayout::kLayoutName);
    Seconds(3.0);
    for (int chest = 0; chest < 3; ++chest) {
        ASSERT_TRUE(OpenChest(chest));
    }
    Seconds(1.0);
    Click(std::string(kRoom) + "Buttons/NoThanksButton");
    EXPECT_EQ(closed, 0) << "no-thanks grows in after the get-keys button";
    // Makes 4 seconds since the last chest; at 1 second the same button did not yet close the
    // room.
    Seconds(3.0);
    ASSERT_TRUE(Click(std::string(kRoom) + "Buttons/NoThanksButton"));
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(BallPrizes().empty());
    EXPECT_TRUE(Skins::BallsData::ContainsBall(eng::SettingsStore::Main().GetString("SkippedBalls"),
                                               kFirstBallToWin));
    // A visit counts as seen even when six chests were left shut.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ChestsSeen"), 1);
    EXPECT_EQ(StoredKeys(), 0);
}

}  // namespace
}  // namespace Game::Data::Testing
