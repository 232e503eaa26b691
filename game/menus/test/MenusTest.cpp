/*
 * Checks the menu screens in two ways: rules called as plain functions over tables of inputs, and
 * built screens driven through frames and presses. The screen tests share a fixture that installs
 * process-wide state (configuration, data module, hooks, pointer path) and puts it back
 * afterwards. A typical run sets the configuration and hooks, builds the screens, initialises the
 * module, opens a layout by event, runs frames at 30 per second, presses a button by its path, and
 * then compares the player's data and the log written by the hooks. A test that builds twice
 * destroys the module before clearing the world.
 */
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelCompleteLayout.h"
#include "game/menus/LevelCompleteWidgets.h"
#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFailedLayout.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"
#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"

#include "eng/app/UrlOpener.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderTexture.h"
#include "eng/ui/RawImage.h"
#include "game/core/InputModule.h"
#include "game/core/SoundModule.h"
#include "game/core/VirtualPointerController.h"
#include "game/core/WaiterModule.h"
#include "game/menus/LevelGuides.h"

#include "game/core/DataModule.h"
#include "game/core/GameplayEvents.h"
#include "game/core/IRewardedAdsGate.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/RewardedVideoButton.h"

#include "eng/anim/Animator.h"
#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Game::MainMenu;
using Events::LayoutEvents::LayoutEvents;
using Game::Config::LumenoConfig;
using Game::GameProcess::RewardedLayoutsQueue;

namespace {

// Gives a fixture its own configuration with default values. The tests change this same object
// after it was handed to SetCurrent, some of them after the module is initialised, and expect the
// screens to see the change, so it must stay one shared object.
std::shared_ptr<LumenoConfig> Config()
{
    return std::make_shared<LumenoConfig>();
}

// Covers the two ways of paying: a normal level pays 10 coins for a star, a bonus level pays one
// coin for a ball up to the cap.
TEST(LevelEndRulesTest, CoinsByStarsBonusCapAndSwitch)
{
    LumenoConfig config;
    struct Case {
        LevelType type;
        int stars;
        int balls;
        bool enabled;
        double coins;
    };
    // The switch acts on normal levels alone: two stars with it off pay 0, while a bonus level
    // with it off still pays, and 40 balls are cut to the default cap of 15. Nine balls stay below
    // the cap and pay 9.
    const Case cases[] = {
        {LevelType::Normal, 1, 0, true, 10},  {LevelType::Normal, 2, 0, true, 20},
        {LevelType::Normal, 3, 0, true, 30},  {LevelType::Normal, 4, 0, true, 40},
        {LevelType::Normal, 2, 0, false, 0},  {LevelType::Bonus, 0, 9, true, 9},
        {LevelType::Bonus, 0, 40, false, 15},
    };
    for (const Case& c : cases) {
        // The configuration object is reused from row to row, so the switch has to be written in
        // each pass; otherwise a row would inherit the value of the row before it.
        config.levelCompletionRewardEnabled = c.enabled;
        EXPECT_EQ(LevelEndRules::LevelSoftReward(config, c.type, c.stars, c.balls), c.coins)
            << static_cast<int>(c.type) << " " << c.stars << " " << c.balls;
    }
}

// The level arguments are zero-based indices, so index 4 is the level the player sees as 5.
TEST(LevelEndRulesTest, MultiplierRestartAndHomeGates)
{
    LumenoConfig offer;
    auto& flow = offer.levelCompleteFlow;
    EXPECT_FALSE(LevelEndRules::IsMultiplierOffered(offer, 0));  // below the start index 1
    EXPECT_TRUE(LevelEndRules::IsMultiplierOffered(offer, 2));
    // An interval of 0 means no offer, even at an index past the start. With an interval of 2,
    // index 4 gets the offer and index 5 does not.
    flow.levelCompleteSoftRewardMultiplyButtonLevelInterval = 0;
    EXPECT_FALSE(LevelEndRules::IsMultiplierOffered(offer, 4));
    flow.levelCompleteSoftRewardMultiplyButtonLevelInterval = 2;
    EXPECT_TRUE(LevelEndRules::IsMultiplierOffered(offer, 4));
    EXPECT_FALSE(LevelEndRules::IsMultiplierOffered(offer, 5));
    // The switch is turned off last and asked at index 4, which the interval of 2 has just
    // accepted, so the refusal can come from nothing but the switch.
    flow.multiplierEnabled = false;
    EXPECT_FALSE(LevelEndRules::IsMultiplierOffered(offer, 4));

    EXPECT_FALSE(LevelEndRules::IsRestartAllowedOnComplete(4, 2));  // level 5
    // Index 5 is the first one allowed when the second argument is 2, while an argument of 3
    // refuses even at index 9. The level gate and the second argument must therefore both agree.
    EXPECT_TRUE(LevelEndRules::IsRestartAllowedOnComplete(5, 2));
    EXPECT_FALSE(LevelEndRules::IsRestartAllowedOnComplete(9, 3));
    EXPECT_FALSE(LevelEndRules::IsHomeAllowed(4));
    EXPECT_TRUE(LevelEndRules::IsHomeAllowed(5));

    LumenoConfig config;
    // The setting is a number, not a flag: of 0, 1 and 2 it is 1 alone that brings the
    // interstitial. A plain test for non-zero would wrongly accept 2.
    for (int value : {0, 2}) {
        config.afterFailedInterstitialsEnabled = value;
        EXPECT_FALSE(LevelEndRules::IsReplayInterstitialAfterFail(config));
    }
    config.afterFailedInterstitialsEnabled = 1;
    EXPECT_TRUE(LevelEndRules::IsReplayInterstitialAfterFail(config));
}

TEST(LevelEndRulesTest, PercentAndAmountTexts)
{
    // Exact halves go to the even neighbour: 0.125 is 12.5 and reads 12%, while 0.375 is 37.5 and
    // reads 38%. Rounding halves up would give 13% for the first. Values outside 0 to 1 are held
    // to the ends, so 1.3 reads 100% and -0.2 reads 0%.
    EXPECT_EQ(LevelEndRules::PercentText(0.125f), "12%");
    EXPECT_EQ(LevelEndRules::PercentText(0.375f), "38%");
    EXPECT_EQ(LevelEndRules::PercentText(1.3f), "100%");
    EXPECT_EQ(LevelEndRules::PercentText(-0.2f), "0%");
    EXPECT_EQ(LevelEndRules::PlusAmountText(90), "+90");
    // From the thousands on the amount is shortened: 1500 becomes 1.5 with a K, while 90 is
    // written out in full.
    EXPECT_EQ(LevelEndRules::PlusAmountText(1500), "+1.5K");
}

// Cells are 100 wide here and centred on multiples of 100, so the borders lie at 50 and 150 on
// either side. A position on a border belongs to the outer cell: 49.9 is cell 0, 50 is cell 1 and
// -150 is cell -2.
TEST(RouletteTest, CellsAndMultipliersAtTheirBoundaries)
{
    struct Case {
        float x;
        float multiplier;
        int cell;
    };
    // The multiplier depends on the distance from the middle, not on the side: cell 0 gives 5,
    // cells 1 and -1 give 3, cells 2 and -2 give 2. For example -120 is 1.2 cells to the left,
    // which rounds to cell -1 and pays 3.
    const Case cases[] = {{0, 5, 0},      {49.9f, 5, 0}, {50, 3, 1},    {-120, 3, -1},
                          {149.9f, 3, 1}, {150, 2, 2},   {-150, 2, -2}, {10, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelCompletedRoulette::MultiplierAt(c.x, 100.0f), c.multiplier) << c.x;
        EXPECT_EQ(LevelCompletedRoulette::CellAt(c.x, 100.0f), c.cell) << c.x;
    }
}

// Covers three pieces of presentation arithmetic that need no scene: the gradient's moving keys,
// the curve a star flies along, and the length of the coin flight.
TEST(LevelCompletePresentationTest, TheSweepKeysTheStarCurveAndTheFlyInLength)
{
    struct Case {
        float x;
        float alpha0Time, alpha0, alpha1Time, alpha1;
    };
    // In these rows the second alpha key sits at x and the first trails it by 0.5, held at 0 until
    // x has passed 0.5: x = 0.85 puts the first at 0.35 and x = 0.3 leaves it at 0. The trailing
    // key is already opaque at 0.85 while the leading one is half-way, which makes a soft edge
    // that travels with x.
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                          {0.3f, 0.0f, 0.5f, 0.3f, 0.0f},
                          {0.85f, 0.35f, 1.0f, 0.85f, 0.5f},
                          {1.0f, 0.5f, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        // Two colour keys go in because the sweep moves the time of the second one. The alpha list
        // goes in empty and must come back with two keys, which the size assertion confirms before
        // they are indexed.
        std::vector<eng::GradientColorKey> colours{{eng::Color::White(), 0.0f}, {eng::Color::White(), 1.0f}};
        std::vector<eng::GradientAlphaKey> alphas;
        GradientBackground::SweepKeys(c.x, colours, alphas);
        EXPECT_FLOAT_EQ(colours[1].time, c.x);
        ASSERT_EQ(alphas.size(), 2U);
        EXPECT_NEAR(alphas[0].time, c.alpha0Time, 1e-5f) << c.x;
        EXPECT_NEAR(alphas[0].alpha, c.alpha0, 1e-5f) << c.x;
        EXPECT_NEAR(alphas[1].time, c.alpha1Time, 1e-5f) << c.x;
        EXPECT_NEAR(alphas[1].alpha, c.alpha1, 1e-5f) << c.x;
    }

    // The start lies 125 below and 125 to the left of the target, so (300, 500) gives (175, 375).
    // The middle is 60% of the way across but 30% of the way up: 175 + 75 = 250 and 375 + 37.5 =
    // 412.5. That is off the straight line, which bends the flight.
    const glm::vec2 target{300.0f, 500.0f};
    const glm::vec2 start = StarPath::Start(target);
    const glm::vec2 middle = StarPath::Middle(start, target);
    EXPECT_EQ(start, glm::vec2(175.0f, 375.0f));
    EXPECT_EQ(middle, glm::vec2(250.0f, 412.5f));
    EXPECT_EQ(StarPath::At(start, middle, target, 0.0f), start);
    // The curve passes through the middle point itself at half time. A quadratic Bezier curve with
    // this point as its control point would miss it, so the two must not be swapped for each
    // other.
    EXPECT_EQ(StarPath::At(start, middle, target, 0.5f), middle);
    EXPECT_EQ(StarPath::At(start, middle, target, 1.0f), target);

    // The last of 12 coins leaves after 11 gaps: 0.3 + 0.5 + 11 * 0.05 = 1.35. With no coins the
    // length is 0 and not the 0.8 of the fixed parts, so nothing waits for a flight that does not
    // happen.
    EXPECT_FLOAT_EQ(CoinFlyAnimator::Duration(12, 0.3f, 0.5f, 0.05f), 1.35f);
    EXPECT_EQ(CoinFlyAnimator::Duration(0, 0.3f, 0.5f, 0.05f), 0.0f);
}

TEST(ChallengeDayLabelTest, InvariantMonthDayInUpperCase)
{
    // The label is read with localisation reset, so a table set up by another test cannot change
    // it. The month counts from 1, so 3 is March, and the day is padded to two digits.
    Core::I18n::Localization::Reset();
    EXPECT_EQ(ChallengeDayLabel(3, 5), "MARCH 05");
}

// ---------------------------------------------------------------- the queue

class QueueTest : public testing::Test {
protected:
    // Writes down the events that open or close a layout as the name with "+" or "-", whether the
    // queue or the test sent them. The recorder subscribes before a test makes its queue.
    void SetUp() override
    {
        m_sub = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool state) {
            sent.push_back(std::string(name) + (state ? "+" : "-"));
        });
    }
    void TearDown() override
    {
        // The event is process-wide and the recorder captures this fixture, so the subscription
        // must end before the fixture does. The queue's conditions are static too and are emptied,
        // so the next test starts with nothing due.
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_sub);
        RewardedLayoutsQueue::CurrentTests() = {};
    }
    std::vector<std::string> sent;
    // Identifies the recorder's subscription; Unsubscribe needs it back.
    std::uint64_t m_sub = 0;
};

// Walks through a chain of two screens: three chest keys make the chests due, a received picture
// makes the puzzle collection due, and the next screen opens when the one before it closes.
TEST_F(QueueTest, ChainsTheDueScreensInOrderAndReportsOnce)
{
    auto& tests = RewardedLayoutsQueue::CurrentTests();
    tests.chestKeysCount = [] { return 3; };
    tests.puzzlePictureIdReceived = [] { return 7; };
    RewardedLayoutsQueue queue;
    std::vector<bool> results;
    // The answer comes at the end of the chain and not when the first screen opens, which is why
    // the results are still empty after the two events that do not count as its closing.
    queue.TryShowRewardedLayoutsOnLevelComplete([&](bool shown) { results.push_back(shown); });
    EXPECT_EQ(sent, (std::vector<std::string>{"ChestsLayout+"}));
    LayoutEvents::SendSetLayoutActiveEvent("ChestsLayout", true);     // not a close
    LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", false);  // another screen
    EXPECT_TRUE(results.empty());
    LayoutEvents::SendSetLayoutActiveEvent("ChestsLayout", false);
    EXPECT_EQ(sent.back(), "PuzzleCollectionLayout+");
    LayoutEvents::SendSetLayoutActiveEvent("PuzzleCollectionLayout", false);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    // At the end of the chain the queue drops its subscription before the same close event is sent
    // once more. Without that the repeated close could report a second time and the caller would
    // go on twice.
    EXPECT_FALSE(queue.listening());
    LayoutEvents::SendSetLayoutActiveEvent("PuzzleCollectionLayout", false);
    EXPECT_EQ(results.size(), 1u);
}

// Both cases answer false inside the call itself, with no frames and no events in between, so a
// caller can go straight on to the next level.
TEST_F(QueueTest, NothingDueOrOffersOffAnswersAtOnce)
{
    auto& tests = RewardedLayoutsQueue::CurrentTests();
    RewardedLayoutsQueue empty;
    std::vector<bool> results;
    empty.TryShowRewardedLayoutsOnLevelComplete([&](bool shown) { results.push_back(shown); });
    // One condition that answers true is assigned to four slots, which makes four offers due at
    // once. With offers disabled the queue still answers false and opens nothing.
    tests.shouldShowNoAdsQuestion = tests.needShowBonusChest = tests.needShowLevelShop =
        tests.shouldShowWinStreak = [] { return true; };
    tests.isDisableOffers = [] { return true; };
    RewardedLayoutsQueue off;
    off.TryShowRewardedLayoutsOnLevelComplete([&](bool shown) { results.push_back(shown); });
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(sent.empty());
    // An empty function in this slot means offers are allowed, so the four conditions still in
    // place now count.
    tests.isDisableOffers = nullptr;
    RewardedLayoutsQueue all;
    // Filling the queue directly lets the order be read from it: the no-ads question first, then
    // the bonus chest, the level shop and the win streak.
    all.AddRewardedLayouts();
    EXPECT_EQ(std::vector<std::string>(all.layoutQueue().begin(), all.layoutQueue().end()),
              (std::vector<std::string>{"NoAdsQuestionLayout", "BonusChestLayout", "LevelShopLayout",
                                        "WinStreakLayout"}));
}

// The inner block ends the queue's life while the chest screen is still open. Its destructor has
// to unsubscribe, since the event outlives it and would otherwise call into a destroyed object.
// The flag stands outside the block because the callback refers to it and it is read afterwards.
TEST_F(QueueTest, AQueueDestroyedMidChainNoLongerListens)
{
    RewardedLayoutsQueue::CurrentTests().chestKeysCount = [] { return 5; };
    bool called = false;
    {
        RewardedLayoutsQueue queue;
        queue.TryShowRewardedLayoutsOnLevelComplete([&](bool) { called = true; });
        EXPECT_TRUE(queue.listening());
    }
    // The next level's screen of the same name closes: nothing dead is reached.
    LayoutEvents::SendSetLayoutActiveEvent("ChestsLayout", false);
    EXPECT_FALSE(called);
}

// ---------------------------------------------------------- screen flows

// The gameplay scene's screens over a null-rendered 1080 x 1920 screen,
// pressed through the real pointer path.
class ScreensTest : public testing::Test {
protected:
    // Puts the process-wide state into a known shape before a screen exists: time at zero, a fixed
    // screen size for the layout, settings held in memory and a configuration owned by the test.
    // The module is left out on purpose, since tests change flags that decide which screens it
    // registers.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        eng::SettingsStore::Main().OpenInMemory();
        LumenoConfig::SetCurrent(config);
        // Both steps are needed for presses: the pointer system has to ask the user interface what
        // lies under a point, and the inspector has to send its clicks through this feed and this
        // pointer system.
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        // The data module is initialised before it is published, so whoever fetches it from the
        // registry finds the player's data ready.
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        auto& hooks = LevelFlowHooks::Current();
        // The hooks read the fixture's members when they are called, not when they are installed.
        // A test can therefore change the stars or the level type after the screens were built and
        // the next question sees the new value.
        hooks.starsAmount = [this] { return stars; };
        hooks.currentLevelType = [this] { return type; };
        hooks.sendPlayNextLevel = [this] { log.push_back("next"); };
        hooks.sendReplayLevel = [this] { log.push_back("replay"); };
        hooks.forceLevelCompleted = [this] { log.push_back("complete"); };
        hooks.giveOneMoreCoin = [this] { log.push_back("coin"); };
        // Stands in for an interstitial that ends at once: it logs the placement and then runs the
        // continuation. A screen that goes on from this callback would otherwise stay where it is.
        // The continuation may be empty and is checked before the call.
        hooks.showInterstitial = [this](std::string_view placement, std::function<void()> done) {
            log.push_back(std::string(placement));
            if (done) {
                done();
            }
        };
        hooks.markSkipped = [this] { log.push_back("skipped"); };
        // With ads switched off the rewarded buttons count as ready, so a press on one takes
        // effect although the fixture installs no ads gate.
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
    }
    // Takes things down from the user of the state to the state itself: the module goes while the
    // world, the hooks and the data module still exist, and the data module is withdrawn after the
    // world is cleared. The hooks capture this fixture and must be emptied before it ends.
    void TearDown() override
    {
        // Null when a test has already destroyed and released its module, or never made one.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        LevelFlowHooks::Current() = {};
        HudRecordHooks::Current() = {};
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        Core::Modules::SetDataModule(nullptr);
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        LumenoConfig::SetCurrent(std::make_shared<LumenoConfig>());
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    // Builds the screens first, because the module finds them when it is initialised. Flags that
    // choose between the old and the new flow must be set before this call. A test that replaces a
    // screen writes these three steps out itself, as the replacement belongs between the building
    // and the module.
    void Start()
    {
        MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<MainMenuModule>();
        module->ModuleInit();
    }
    // Thirty frames make one second, so 30 * 9 reads as nine seconds and 15 as half a second.
    void Frames(int n) { engine.RunFrames(n, 1.0 / 30.0); }
    // Stands a real screen (with a window) in place of a later area's pending
    // one, before the module is made.
    void BuildScreenOfLaterArea(std::string_view name);
    // False when the path leads to nothing, otherwise the inspector's own answer. Tests that
    // expect a press to be ignored drop the result and look at what it did to the log or the
    // balance instead.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    // The tests rely on the lookup finding nothing for an element that exists but is hidden, so a
    // false answer covers both a missing and an inactive element.
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    Game::Data::PlayerData& player() { return data.PlayerData(); }

    std::shared_ptr<LumenoConfig> config = Config();
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    // Built from the feed, which has to be declared above it: members are initialised in the order
    // of their declaration.
    eng::PointerSystem pointers{eng::World::Main(), feed};
    Game::Data::DataModule data;
    // Declared after the data module, so it would be destroyed before it even without the explicit
    // release in TearDown.
    std::unique_ptr<MainMenuModule> module;
    std::vector<std::string> log;
    // Two stars are worth 20 coins on a normal level; the expected payments in the tests below
    // start from this unless they set another number.
    int stars = 2;
    LevelType type = LevelType::Normal;
};

// The old flow pairs the complete screen named with "Old" with the failed screen without "New",
// while the new flow pairs them the other way round. The two that belong to the other flow must
// not be registered at all.
TEST_F(ScreensTest, RegistersTheConfiguredFlowAndOpensTheHudAfterOneSecond)
{
    config->levelCompleteFlow.newFlow = false;
    Start();
    EXPECT_NE(module->GetLayout("LevelCompleteLayoutOld"), nullptr);
    EXPECT_NE(module->GetLayout("LevelFailedLayout"), nullptr);
    EXPECT_EQ(module->GetLayout("LevelCompleteLayout"), nullptr);
    EXPECT_EQ(module->GetLayout("LevelFailedLayoutNew"), nullptr);
    EXPECT_EQ(module->GetActiveHudLayout(), module->GetLayout("GameActiveHudLayout"));
    std::vector<std::string> opened;
    const auto sub = LayoutEvents::OnSetLayoutActive().Subscribe([&](std::string_view name, bool state) {
        if (state)
            opened.emplace_back(name);
    });
    // Brackets the one-second wait: 27 frames are 0.9 s and nothing has opened, 6 more make 1.1 s
    // and both HUD layers are open, the main menu first.
    Frames(27);
    EXPECT_TRUE(opened.empty());
    Frames(6);
    EXPECT_EQ(opened, (std::vector<std::string>{"MainMenuLayout", "GameActiveHudLayout"}));
    LayoutEvents::OnSetLayoutActive().Unsubscribe(sub);
    // A second destroy through the registry is harmless.
    module->ModuleDestroy();
    // The pointer is kept, so TearDown adds one more destroy after these two.
    module->ModuleDestroy();
}

// Looks at the three things a press on "next" does, each of which must happen once however often
// it is pressed: the payment, the step to the next level and the request to play it.
TEST_F(ScreensTest, LevelCompletePaysOnceAdvancesOnceAndGoesOnOnce)
{
    Start();
    player().SetUserLevel(2);
    const double coins = player().SoftCurrency();
    LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    // Nine seconds carry the screen past its entrance, the stars and the progress bar to where its
    // buttons stand.
    Frames(30 * 9);
    ASSERT_TRUE(Shown("MainMenu/LevelCompleteLayout/Window/Buttons/NextButton"));
    EXPECT_FALSE(Shown("MainMenu/LevelCompleteLayout/Window/Buttons/LowerRow/RestartButton"));  // level 3
    EXPECT_TRUE(Click("MainMenu/LevelCompleteLayout/Window/Buttons/NextButton"));
    Click("MainMenu/LevelCompleteLayout/Window/Buttons/NextButton");  // ignored
    Frames(90);
    // A late press after the coins are in starts nothing again.
    if (auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"))) {
        EXPECT_TRUE(layout->isSoftCollected());
        // Calls the handler directly, past the button, so it is the layout's own guard and not a
        // disabled button that has to stop the repeat.
        layout->OnPlayNextButtonClick();
    }
    Frames(5);
    // Two stars at 10 coins each. The level index moves from 2 to 3 by one step, although "next"
    // was asked for three times.
    EXPECT_EQ(player().SoftCurrency(), coins + 20);
    EXPECT_EQ(player().UserLevel(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_next_after_complete", "next"}));
    // The bar filled by one level of the stored wait for the next plant (5 of 5 levels to go).
    auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
    ASSERT_NE(layout, nullptr);
    // The bar counts the level just finished: with 5 of 5 still to go, one fifth is done. With 2
    // of 5 to go, the check below expects (5 - 2 + 1) / 5 = 0.8.
    EXPECT_EQ(layout->plantProgress->PercentsText->text, "20%");
    eng::SettingsStore::Main().SetInt("PfgNextL", 2);
    EXPECT_FLOAT_EQ(LevelFlow::PlantProgressAfter(), 0.8f);
    eng::SettingsStore::Main().SetInt("PfgNextLtg",
                                      0);  // a broken stored wait shows nothing, not a division by 0
    EXPECT_EQ(LevelFlow::PlantProgressBefore(), 0.0f);
}

// Follows the opening of the complete screen along its timeline, with checks placed inside and
// after each movement, and then the payment as the counter shows it.
TEST_F(ScreensTest, LevelCompleteSweepsInSquashesAndGrowsTheFlowerAndFliesTheCoinsToTheCounter)
{
    eng::SceneObject& flowerObject = eng::World::Main().CreateObject("FinishFlower");
    flowerObject.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    int grown = 0;
    auto& hooks = LevelFlowHooks::Current();
    hooks.plantProgressAfter = [] { return 1.0f; };
    // Hands the screen a stand-alone object as the flower and counts the calls to grow it. Growth
    // must be asked for without a delay, because the screen itself waits until the squash is over.
    hooks.finishFlower = [&] {
        FinishFlowerView view;
        view.flower = &flowerObject.transform();
        view.potBottomLocalY = -2.0f;
        view.growFlower = [&](float delay) {
            EXPECT_EQ(delay, 0.0f);
            ++grown;
        };
        return view;
    };
    Start();
    player().SetUserLevel(2);
    auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
    ASSERT_NE(layout, nullptr);
    // The gradients are read before the screen opens: a background that was not clear by then
    // would flash over the level on the first frame.
    ASSERT_NE(layout->_gradient.Get(), nullptr);
    EXPECT_EQ(layout->_gradient->gradient.Evaluate(0.5f).a, 0.0f);  // clear until it opens
    ASSERT_NE(layout->_forwardGradient.Get(), nullptr);
    EXPECT_EQ(layout->_forwardGradient->alpha, 0.0f);
    // The front light falls from the top and is gone before the middle.
    const auto* light = layout->_forwardGradient->gameObject().GetComponent<GradientBackground>();
    ASSERT_NE(light, nullptr);
    EXPECT_GT(light->gradient.Evaluate(0.0f).a, 0.3f);
    EXPECT_EQ(light->gradient.Evaluate(0.6f).a, 0.0f);
    LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    Frames(42);  // 1.4 s: the background is in, the flower is squashed and lifted
    EXPECT_EQ(layout->_gradient->gradient.Evaluate(0.5f).a, 1.0f);
    EXPECT_FLOAT_EQ(layout->_forwardGradient->alpha, 1.0f);
    EXPECT_GT(flowerObject.transform().localScale().y, 1.15f);
    EXPECT_LT(flowerObject.transform().localScale().x, 0.85f);
    EXPECT_GT(flowerObject.transform().localPosition().y, 1.3f);  // up by a fifth of the pot's depth
    EXPECT_EQ(grown, 0);
    Frames(24);  // 2.2 s: back to its size and place, grown once
    EXPECT_NEAR(flowerObject.transform().localScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(flowerObject.transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(grown, 1);
    // Seven more seconds bring the stars in. The fixture's two stars fill the first two places, at
    // zero offset and full size, while the third place stays at scale 0.
    Frames(30 * 7);
    for (int i = 0; i < 2; ++i) {  // two stars flew onto their places
        EXPECT_EQ(layout->stars[static_cast<std::size_t>(i)]->anchoredPosition, glm::vec2(0.0f));
        EXPECT_FLOAT_EQ(layout->stars[static_cast<std::size_t>(i)]->transform().localScale().x, 1.0f);
    }
    EXPECT_FLOAT_EQ(layout->stars[2]->transform().localScale().x, 0.0f);
    const double before = player().SoftCurrency();
    // The counter starts from the balance before the payment, so the rise can be watched: below
    // the sum after half a second, equal to it after two seconds.
    EXPECT_EQ(layout->currencyField->shown(), before);
    ASSERT_TRUE(Click("MainMenu/LevelCompleteLayout/Window/Buttons/NextButton"));
    Frames(15);  // coins in flight: the counter has not reached the balance yet
    EXPECT_LT(layout->currencyField->shown(), before + 20);
    Frames(45);
    EXPECT_EQ(layout->currencyField->shown(), before + 20);
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_next_after_complete", "next"}));
}

// Three stars are worth 30 coins and the middle cell multiplies by 5, so the press has to bring
// 150 in all. The multiplied sum replaces the plain one; adding both would give 180.
TEST_F(ScreensTest, RouletteTakesTheMarkedMultiplierOnce)
{
    config->rouletteOnNormalLevels = true;
    stars = 3;
    Start();
    player().SetUserLevel(2);
    const double coins = player().SoftCurrency();
    LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    Frames(30 * 9);
    auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(Shown("MainMenu/LevelCompleteLayout/Window/Buttons/RouletteMultiplyButton"));
    layout->normalRoulette->Slider->anchoredPosition.x = 10.0f;  // the centre: x5
    // The roulette is stopped after the slider is placed by hand, so the slider does not move on
    // before the press is counted.
    layout->normalRoulette->StopRoulette();
    EXPECT_TRUE(Click("MainMenu/LevelCompleteLayout/Window/Buttons/RouletteMultiplyButton"));
    Frames(3);
    EXPECT_FALSE(Click("MainMenu/LevelCompleteLayout/Window/Buttons/RouletteSkipButton") && log.size() > 2);
    Frames(30 * 5);
    EXPECT_EQ(player().SoftCurrency(), coins + 150);
    // The multiplied way also moves on by one level and leads to a single interstitial and a
    // single request for the next level.
    EXPECT_EQ(player().UserLevel(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_next_after_complete", "next"}));
}

// The three presses follow each other without frames run in between by the test. The first one
// decides, so neither a second replay nor the way to the greenhouse reaches the log.
TEST_F(ScreensTest, LevelFailedFirstPressWins)
{
    Start();
    // Index 7 is past the gate at index 5, so the greenhouse button is there to compete with
    // replay.
    player().SetUserLevel(7);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(30 * 3);
    ASSERT_TRUE(Shown("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton"));
    ASSERT_TRUE(Shown("MainMenu/LevelFailedLayoutNew/Window/Buttons/GreenhouseButton"));
    EXPECT_TRUE(Click("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton"));
    Click("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton");
    Click("MainMenu/LevelFailedLayoutNew/Window/Buttons/GreenhouseButton");
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_restart_after_failed", "replay"}));
}

// Skipping counts as getting past the level: the index moves from 1 to 2, and the log shows the
// mark and the next level but no interstitial placement. A press on replay afterwards changes
// nothing.
TEST_F(ScreensTest, LevelFailedSkipAdvancesWithoutInterstitial)
{
    Start();
    player().SetUserLevel(1);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(30 * 3);
    EXPECT_FALSE(Shown("MainMenu/LevelFailedLayoutNew/Window/Buttons/GreenhouseButton"));  // level 2
    ASSERT_TRUE(Click("MainMenu/LevelFailedLayoutNew/Window/Buttons/SkipButton"));
    Frames(3);
    Click("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton");
    EXPECT_EQ(log, (std::vector<std::string>{"skipped", "next"}));
    EXPECT_EQ(player().UserLevel(), 2);
}

// The answer is kept for the level, not for one showing of the screen.
TEST_F(ScreensTest, BonusCoinDeclineCompletesWatchedGivesOneCoin)
{
    Start();
    LayoutEvents::SendSetLayoutActiveEvent("BonusOneMoreCoinLayout", true);
    Frames(20);
    ASSERT_TRUE(Click("MainMenu/BonusOneMoreCoinLayout/Window/GetCoinButton"));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"coin"}));
    Frames(20);
    // Twenty frames after the press the screen has closed itself. It is opened again on purpose,
    // and declining now may log neither a second coin nor the completion of the level.
    EXPECT_FALSE(module->GetLayout("BonusOneMoreCoinLayout")->IsLayoutActive());
    LayoutEvents::SendSetLayoutActiveEvent("BonusOneMoreCoinLayout", true);
    Frames(20);
    // Already answered in this level: nothing more happens.
    Click("MainMenu/BonusOneMoreCoinLayout/Window/NoThanksButton");
    EXPECT_EQ(log, (std::vector<std::string>{"coin"}));
}

}  // namespace

namespace {

// Compares the scheme and the host of a link with the list of allowed hosts, and expects the
// launcher to be reached in the accepted rows alone.
TEST(SafeLinksTest, OnlyHttpsPagesOfTheListedSitesOpen)
{
    std::vector<std::string> opened;
    // Replaces the launcher, so links are written down instead of opened on the machine that runs
    // the tests.
    eng::UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme must be https in either case of letters. The host is matched as a whole name: one
    // that merely starts with the listed name, or ends in it without a dot before, is refused. A
    // user part, a space and an empty text are refused as well.
    const Case cases[] = {
        {"https://www.facebook.com/pinbloom", true},
        {"HTTPS://facebook.com/", true},
        {"http://www.facebook.com/pinbloom", false},
        {"https://facebook.com.evil.example/x", false},
        {"https://evilfacebook.com/", false},
        {"file:///etc/passwd", false},
        {"https://user@facebook.com/", false},
        {"https://facebook.com/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeLinks::Open(c.url, SafeLinks::kFacebookHosts), c.allowed) << c.url;
    }
    // Two rows are allowed and two links arrive, so a refused link is stopped before the launcher
    // and not just reported as refused.
    EXPECT_EQ(opened.size(), 2u);
    eng::UrlOpener::SetLauncher(nullptr);
}

}  // namespace

// Works through the settings popup row by row: a social link, the notifications, the music and the
// helper hand.
TEST_F(ScreensTest, SettingsSocialPaysOnceAndNotificationsSwitchIsStoredAndFollowed)
{
    config->socialFacebookFollowLink = "https://www.facebook.com/pinbloom";
    std::vector<std::string> opened;
    eng::UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> events;
    // The backend, cancel and plan calls go into one list, so the final comparison checks their
    // order against each other as well as their number.
    MenuServiceHooks::Current().sendBackendEvent = [&](std::string_view name) { events.emplace_back(name); };
    MenuServiceHooks::Current().cancelNotifications = [&] { events.emplace_back("cancel"); };
    MenuServiceHooks::Current().planNotifications = [&] { events.emplace_back("plan"); };
    Start();
    LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    Frames(20);
    const double coins = player().SoftCurrency();
    ASSERT_TRUE(Click("MainMenu/SettingsLayout/Window/Social/FacebookButton"));
    Frames(2);
    // The second press opens the page and sends the event again but pays nothing: the balance
    // rises by 60 once and the badge leaves this button, while the one on the other network's
    // button stays.
    EXPECT_TRUE(Click("MainMenu/SettingsLayout/Window/Social/FacebookButton"));
    EXPECT_EQ(player().SoftCurrency(), coins + 60);
    EXPECT_FALSE(Shown("MainMenu/SettingsLayout/Window/Social/FacebookButton/Reward"));
    EXPECT_TRUE(Shown("MainMenu/SettingsLayout/Window/Social/InstagramButton/Reward"));
    EXPECT_EQ(opened.size(), 2u);

    ASSERT_TRUE(SwitcherNotificationModel::Enabled());
    EXPECT_TRUE(Click("MainMenu/SettingsLayout/Window/Notifications/Switch"));
    // Switching off has to cancel what is planned and switching on has to plan anew, which gives
    // "cancel" and then "plan" at the end of the list.
    Frames(12);
    EXPECT_FALSE(SwitcherNotificationModel::Enabled());
    EXPECT_TRUE(Click("MainMenu/SettingsLayout/Window/Notifications/Switch"));
    EXPECT_TRUE(SwitcherNotificationModel::Enabled());
    EXPECT_EQ(events, (std::vector<std::string>{"follow_facebook", "follow_facebook", "cancel", "plan"}));

    const bool music = Game::Sound::SoundModule::IsOnMusic();
    EXPECT_TRUE(Click("MainMenu/SettingsLayout/Window/Music/Switch"));
    EXPECT_EQ(Game::Sound::SoundModule::IsOnMusic(), !music);
    // The greenhouse helper hand's switch is stored for the greenhouse.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("MergeHelperHandEnabled", 1), 1);
    // The stored value is 1 when nothing was written, so the first press must write a 0 that can
    // be told apart from a missing entry.
    EXPECT_TRUE(Click("MainMenu/SettingsLayout/Window/HelperHand/Switch"));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("MergeHelperHandEnabled", 1), 0);
    // The launcher and the service hooks refer to vectors in this body, and TearDown does not
    // reset either of them. They must be cleared here, before the vectors are gone.
    eng::UrlOpener::SetLauncher(nullptr);
    MenuServiceHooks::Current() = {};
}

// The row needs three things at once: a real screen to lead to, no purchase on record and a player
// who has reached the configured level.
TEST_F(ScreensTest, TheNoAdsRowFollowsTheStoredFlagAndTheOffersFirstLevel)
{
    // Written out instead of calling Start because the replacement screen has to stand before the
    // module is initialised.
    MainMenuModule::BuildScreens(eng::World::Main());
    BuildScreenOfLaterArea("NoAdsQuestionLayout");
    module = std::make_unique<MainMenuModule>();
    module->ModuleInit();
    player().SetUserLevel(4);
    const std::string row = "MainMenu/SettingsLayout/Window/NoAdsButton";
    struct Case {
        const char* section;  // noAdsOfferConfig, as the configuration brings it
        int purchased;
        bool shown;
    };
    // The player is at index 4, so a first level of 4 shows the row and 5 does not: the border
    // itself counts as reached. A purchase wins over a reached level, and a level given as text
    // instead of a number leaves the row hidden.
    const Case cases[] = {{nullptr, 0, false},  // no offer section: from level 9999999 on
                          {R"({"levelToShowFirstOne": 4})", 0, true},
                          {R"({"levelToShowFirstOne": 5})", 0, false},
                          {R"({"levelToShowFirstOne": 4})", 1, false},
                          {R"({"levelToShowFirstOne": "four"})", 0, false}};
    for (const Case& c : cases) {
        // Empties the section left by the row before, so a case without a section really runs
        // without one.
        config->noAdsOfferConfig.value.reset();
        if (c.section != nullptr) {
            config->noAdsOfferConfig.value = nlohmann::json::parse(c.section);
        }
        eng::SettingsStore::Main().SetInt("NoAdsPurchased", c.purchased);
        // The popup is closed and opened again in each pass, with time to finish both, because the
        // stored flag and the configuration are changed in between and the opening is what the row
        // is checked after.
        LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
        Frames(20);
        EXPECT_EQ(Shown(row), c.shown) << (c.section ? c.section : "none") << " " << c.purchased;
        LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", false);
        Frames(20);
    }
}

// A no-ads purchase made while the popup is open (from its own no-ads row)
// hides the row at once; the panel shrinks by the row.
TEST_F(ScreensTest, TheNoAdsRowLeavesTheOpenPopupWhenNoAdsIsBought)
{
    MainMenuModule::BuildScreens(eng::World::Main());
    BuildScreenOfLaterArea("NoAdsQuestionLayout");
    module = std::make_unique<MainMenuModule>();
    module->ModuleInit();
    player().SetUserLevel(4);
    config->noAdsOfferConfig.value = nlohmann::json::parse(R"({"levelToShowFirstOne": 4})");
    const std::string row = "MainMenu/SettingsLayout/Window/NoAdsButton";
    LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    Frames(20);
    ASSERT_TRUE(Shown(row));
    // The height with the row present is taken first, to have something to compare with after the
    // purchase.
    const float tall = eng::UiInspector::Find("MainMenu/SettingsLayout/Window")->sizeDelta.y;
    // The flag is stored before the event is sent, so a listener that reads it on the event finds
    // the purchase. The popup stays open throughout, unlike in the test with the table above.
    eng::SettingsStore::Main().SetInt("NoAdsPurchased", 1);
    NoAdsState::Changed().Send();
    Frames(2);
    EXPECT_FALSE(Shown(row));
    EXPECT_LT(eng::UiInspector::Find("MainMenu/SettingsLayout/Window")->sizeDelta.y, tall);
}

// The settings' rows into other areas' screens (no ads, change name) stay
// away while those screens are only names.
TEST_F(ScreensTest, TheSettingsRowsIntoScreensNotBuiltYetStayAway)
{
    Start();
    // Level and offer are set so that they would allow the no-ads row, which leaves the missing
    // screen as the reason for its absence.
    player().SetUserLevel(40);
    config->noAdsOfferConfig.value = nlohmann::json::parse(R"({"levelToShowFirstOne": 4})");
    LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    Frames(20);
    // The window is checked first; otherwise the rows could be missing simply because the popup
    // had not opened.
    ASSERT_TRUE(Shown("MainMenu/SettingsLayout/Window"));
    EXPECT_FALSE(Shown("MainMenu/SettingsLayout/Window/NoAdsButton"));
    EXPECT_EQ(eng::UiInspector::Find("ChangeNameButton"), nullptr);
}

// Stars are counted from 0 in the object names and from 1 in the report, so Star2 is reported as
// "3" and Star3 as "4".
TEST_F(ScreensTest, RateReportsTheOneBasedMarkAndOpensTheStoreFromTheMinimum)
{
    config->androidAppURL = "https://play.google.com/store/apps/details?id=pinbloom";
    std::vector<std::string> opened;
    eng::UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> marks;
    MenuServiceHooks::Current().trackAppRate = [&](std::string_view mark) { marks.emplace_back(mark); };
    Start();
    for (int star : {2, 3}) {
        // The chosen rate is a static value that outlives one showing of the screen; -1 stands for
        // no choice. Without the reset the second pass would begin with the star of the first.
        RateAppLayout::currentRate = -1;
        LayoutEvents::SendSetLayoutActiveEvent("RateAppLayout", true);
        Frames(20);
        ASSERT_TRUE(Click("MainMenu/RateAppLayout/Window/Stars/Star" + std::to_string(star)));
        ASSERT_TRUE(Click("MainMenu/RateAppLayout/Window/SubmitButton"));
        Frames(20);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"3", "4"}));
    // Both marks are reported but one link is opened, so the border for the store lies between the
    // marks 3 and 4.
    EXPECT_EQ(opened.size(), 1u);
    eng::UrlOpener::SetLauncher(nullptr);
    MenuServiceHooks::Current() = {};
    RateAppLayout::currentRate = -1;
}

// One button serves as home and as replay; the first input of the player turns it from the first
// into the second.
TEST_F(ScreensTest, HudTurnsHomeIntoReplayAtTheFirstInputOnly)
{
    player().SetUserLevel(4);  // level 5: settings shown, no home button
    Start();
    // 33 frames are 1.1 s, just past the second after which the HUD opens.
    Frames(33);
    auto* hud = dynamic_cast<MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
    ASSERT_NE(hud, nullptr);
    hud->UpdateLevelText();
    // The label keeps a text key and its value apart, so the test can check both without a
    // language table. The value counts from 1: index 4 gives "5".
    auto* label = hud->levelText->gameObject().GetComponent<Core::I18n::LocalizedText>();
    EXPECT_EQ(label->Key, "gameplay_label_level");
    EXPECT_EQ(label->val1, "5");
    EXPECT_TRUE(Shown("MainMenu/MainMenuLayout/TopBar/SettingsButton"));
    EXPECT_FALSE(Shown("MainMenu/MainMenuLayout/TopBar/HomeReplayButton"));
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    Frames(15);  // the settings button fades out over 0.4 s
    EXPECT_FALSE(Shown("MainMenu/MainMenuLayout/TopBar/SettingsButton"));
    ASSERT_TRUE(Shown("MainMenu/MainMenuLayout/TopBar/HomeReplayButton"));
    // The same button is on screen, but it no longer leads home, so a press on it now means
    // replay.
    EXPECT_FALSE(hud->homeButtonActive());
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();  // changes nothing
    EXPECT_TRUE(Click("MainMenu/MainMenuLayout/TopBar/HomeReplayButton"));
    Click("MainMenu/MainMenuLayout/TopBar/HomeReplayButton");
    // A repeated input and a repeated press leave a single entry, so the button accepts one press
    // for this replay.
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_restart_level"}));
}

// A screen of another area once it is built.
class BuiltScreen : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(BuiltScreen)
    BuiltScreen() : BaseLayout("Test.BuiltScreen") {}
};

// Replaces the placeholder of a screen by one with a layout component and a window, under the same
// name and the same parent, so that name lookups lead to the new one. It needs the screens built
// and should run before the module is initialised. A failed assertion leaves this helper alone;
// the calling test runs on.
void ScreensTest::BuildScreenOfLaterArea(std::string_view name)
{
    eng::SceneObject* container = eng::World::Main().Find("MainMenu");
    ASSERT_NE(container, nullptr);
    eng::Transform* pending = container->transform().Find(name);
    ASSERT_NE(pending, nullptr);
    // Removed at once and not at the end of a frame, so two children with the same name do not
    // stand side by side when the new screen is created.
    eng::World::Main().DestroyImmediate(&pending->gameObject());
    Frames(1);
    eng::SceneObject& built = ScreenBuilder::Screen(*container, std::string(name));
    built.AddComponent<BuiltScreen>();
    ScreenBuilder::Panel(built, "Window");
}

// The HUD's shop button is a way into a screen of the economy: while that
// screen is only a name it does not show, whatever the level; once a real
// screen stands under the name it shows from the configured level and opens it.
TEST_F(ScreensTest, TheShopButtonShowsOnlyOnceItsShopIsBuilt)
{
    // Runs the HUD twice at the same level, first with the shop as a placeholder and then with a
    // built screen, so the difference can come from the screen alone.
    const std::string shop = "MainMenu/GameActiveHudLayout/ShopStrip/ShopButtonParent/ShopButton";
    Start();
    player().SetUserLevel(7);
    Frames(33);
    // Tells the lower HUD that a level is loaded, which is when the test expects it to decide
    // again about its shop button.
    module->GetActiveHudLayout()->OnMapLoaded();
    EXPECT_FALSE(Shown(shop));
    // The first set of screens is taken down completely, module before world, because the shop can
    // be replaced only before a module is initialised on it.
    module->ModuleDestroy();
    module.reset();
    eng::World::Main().Clear();

    // The economy's shop, built: a screen of its own under the same name.
    MainMenuModule::BuildScreens(eng::World::Main());
    BuildScreenOfLaterArea("HardShopLayout");
    module = std::make_unique<MainMenuModule>();
    module->ModuleInit();
    Frames(33);
    module->GetActiveHudLayout()->OnMapLoaded();
    ASSERT_TRUE(Shown(shop));
    EXPECT_TRUE(Click(shop));
    Frames(20);
    EXPECT_TRUE(Shown("MainMenu/HardShopLayout/Window"));
    // Below the configured level it stays hidden.
    player().SetUserLevel(2);
    // The level alone does not change the strip; the HUD is told about a loaded map again and then
    // has to hide the button.
    module->GetActiveHudLayout()->OnMapLoaded();
    EXPECT_FALSE(Shown(shop));
}

// Runs the HUD first with the default records, then with records given by the test, and last on a
// riddle level.
TEST_F(ScreensTest, HudWidgetsFollowTheirRecordsAndARiddleLevelHidesThem)
{
    const std::string keys = "MainMenu/MainMenuLayout/SecondBar/ChestKeys";
    const std::string widgets = "MainMenu/GameActiveHudLayout/WidgetStrip/";
    {
        // With the areas' records still the core's stand-ins nothing shows.
        Start();
        Frames(33);
        module->GetActiveHudLayout()->OnMapLoaded();
        EXPECT_FALSE(Shown(keys));
        for (const char* w :
             {"DailyChallengeWidget", "BallEffectWidget", "LeaderboardWidget", "RiddleWidget"}) {
            EXPECT_FALSE(Shown(widgets + w)) << w;
        }
        module->ModuleDestroy();
        module.reset();
        eng::World::Main().Clear();
    }
    // One chest key, each widget but the riddle's, and riddle number 7. The records are installed
    // before the second Start, so the new HUD sees them from its opening.
    auto& records = HudRecordHooks::Current();
    records.chestKeysCount = [] { return 1; };
    records.widgetShown = [](HudWidgetKind kind) { return kind != HudWidgetKind::Riddle; };
    records.riddleLevelNumber = [] { return 7; };
    Start();
    Frames(33);
    auto* hud = dynamic_cast<MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
    ASSERT_NE(hud, nullptr);
    GameActiveHudLayout* lower = module->GetActiveHudLayout();
    lower->OnMapLoaded();
    ASSERT_TRUE(Shown(keys));
    EXPECT_EQ(hud->chestKeysGroup->keys(), 1);
    // A key collected in the level fills the next slot, where the key flies to.
    const glm::vec3 slot = hud->AddKey();
    EXPECT_EQ(hud->chestKeysGroup->keys(), 2);
    // AddKey returns the place of the slot it has just filled: with one key there already, that is
    // the second slot, index 1.
    EXPECT_EQ(slot, hud->chestKeysGroup->slots[1]->transform().position());
    hud->AddKey();
    hud->AddKey();  // three at most
    // Four keys were handed in (one from the record and three by AddKey), but the group stops at
    // its three slots and does not run past them.
    EXPECT_EQ(hud->chestKeysGroup->keys(), 3);
    EXPECT_NE(hud->PuzzlePiece(), nullptr);
    EXPECT_TRUE(Shown(widgets + "DailyChallengeWidget"));
    EXPECT_TRUE(Shown(widgets + "BallEffectWidget"));
    EXPECT_FALSE(Shown(widgets + "RiddleWidget"));
    std::vector<std::string> opened;
    const auto sub = LayoutEvents::OnSetLayoutActive().Subscribe([&](std::string_view name, bool state) {
        if (state)
            opened.emplace_back(name);
    });
    EXPECT_TRUE(Click(widgets + "LeaderboardWidget"));
    EXPECT_EQ(opened, (std::vector<std::string>{"LeaderboardLayout"}));
    LayoutEvents::OnSetLayoutActive().Unsubscribe(sub);
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();  // the effect's timer gives way to play
    EXPECT_FALSE(Shown(widgets + "BallEffectWidget"));
    EXPECT_TRUE(Shown(widgets + "DailyChallengeWidget"));

    // A riddle level: its panel with its number, every widget hidden, the
    // panel gone when the level is complete.
    type = LevelType::Riddle;
    // The type is read through a hook, so changing the member is not enough. The upper HUD has to
    // refresh its level text to show the panel and the lower one has to hear of the loaded map to
    // hide its widgets.
    hud->UpdateLevelText();
    lower->OnMapLoaded();
    ASSERT_TRUE(Shown("MainMenu/MainMenuLayout/SecondBar/RiddlePanel"));
    // The number comes from the riddle record, not from the player's level, which this test has
    // left alone.
    EXPECT_EQ(hud->riddleController->levelText->gameObject().GetComponent<Core::I18n::LocalizedText>()->val1,
              "7");
    for (const char* w : {"DailyChallengeWidget", "BallEffectWidget", "LeaderboardWidget", "RiddleWidget"}) {
        EXPECT_FALSE(Shown(widgets + w)) << w;
    }
    Events::GameplayEvents::GameplayEvents::SendLevelCompleteEvent();
    EXPECT_FALSE(Shown("MainMenu/MainMenuLayout/SecondBar/RiddlePanel"));
    HudRecordHooks::Current() = {};
}

// Holds in both kinds of build, since the expectations follow the constant that says whether the
// debug tools are built in.
TEST_F(ScreensTest, TheLevelLabelOpensNoDebugPanelOutsideDebugBuilds)
{
    bool shown = false;
    MenuServiceHooks::Current().showGameDebugPanel = [&] { shown = true; };
    Start();
    Frames(33);
    auto* hud = dynamic_cast<MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
    ASSERT_NE(hud, nullptr);
    if (!MainMenuLayout::kDebugToolsBuilt) {
        // Without the tools the label has no button at all, so there is nothing on it for a press
        // to reach.
        EXPECT_EQ(hud->levelText->gameObject().GetComponent<eng::Button>(), nullptr);
    }
    Click("MainMenu/MainMenuLayout/LevelBar/LevelText");
    EXPECT_EQ(shown, MainMenuLayout::kDebugToolsBuilt);
    // The hook refers to a local flag and TearDown leaves these hooks in place, so they are
    // emptied here.
    MenuServiceHooks::Current() = {};
}

// When a plant unlocks in the old flow, the claim button takes the place of "next". Claiming pays
// the 20 coins of two stars and moves the index from 6 to 7, and the greenhouse press that follows
// adds nothing.
TEST_F(ScreensTest, OldFlowShowsClaimPlantOnAPlantLevelAndPaysOnce)
{
    config->levelCompleteFlow.newFlow = false;
    LevelFlowHooks::Current().plantUnlocking = [] { return true; };
    Start();
    player().SetUserLevel(6);
    const double coins = player().SoftCurrency();
    LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayoutOld", true);
    Frames(30 * 5);
    EXPECT_FALSE(Shown("MainMenu/LevelCompleteLayoutOld/Window/Buttons/NextButton"));
    EXPECT_TRUE(Shown("MainMenu/LevelCompleteLayoutOld/Window/Buttons/LowerRow/GreenhouseButton"));
    ASSERT_TRUE(Click("MainMenu/LevelCompleteLayoutOld/Window/Buttons/ClaimPlantButton"));
    Click("MainMenu/LevelCompleteLayoutOld/Window/Buttons/LowerRow/GreenhouseButton");
    Frames(30 * 3);
    EXPECT_EQ(player().SoftCurrency(), coins + 20);
    EXPECT_EQ(player().UserLevel(), 7);
    // The plant leads to the greenhouse without a fade.
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_home_after_complete"}));
}

// After the stars the coin count sinks 50 units while it fades when a
// multiplier is offered (player level 2 with the defaults); on the first
// level it moves down past the plant bar onto the coin label's place
// instead; its neighbours never move.
TEST_F(ScreensTest, TheCoinCountSinksAsItFadesOnlyWhenAMultiplierIsOffered)
{
    // Positive values are distances downwards in layout units; a zero tells the check below to
    // work out the distance from the plant bar instead.
    struct Case {
        int userLevel;
        float sink;  // 0: the plant bar's height and the window's spacing
    };
    for (const Case c : {Case{2, 50.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.userLevel);
        Start();
        player().SetUserLevel(c.userLevel);
        LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
        auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
        ASSERT_NE(layout, nullptr);
        eng::RectTransform* starsRow = eng::UiInspector::Find("MainMenu/LevelCompleteLayout/Window/Stars");
        ASSERT_NE(starsRow, nullptr);
        float rest = 0.0f;
        float deepest = 0.0f;
        float alphaHalfway = 1.0f;
        bool seen = false;
        for (int frame = 0; frame < 30 * 9; ++frame) {
            Frames(1);
            // Positions are read after the layout is updated, because a change made during the
            // frame would otherwise show up in the measurement one pass late.
            ui.UpdateLayout();
            eng::CanvasGroup* prize = layout->_softPrizeParent.Get();
            // The prize does not exist on screen for part of the run, before it comes in and after
            // it has faded, and those frames have no position worth measuring.
            if (prize == nullptr || !prize->gameObject().activeInHierarchy()) {
                continue;
            }
            // Its centre measured from the stars' row above it (its bounces scale it about its centre).
            const float y = eng::RectTransform::Ensure(prize->gameObject()).WorldRect().center().y -
                            starsRow->WorldRect().center().y;
            // The first visible frame gives the resting height. The depth is measured from there,
            // and a larger value means lower since y points up.
            if (!seen) {
                rest = y;
                seen = true;
            }
            if (rest - y > deepest) {
                deepest = rest - y;
            }
            // Catches the opacity once the count has sunk by 25, half of the expected 50. The
            // initial 1.0 doubles as the mark for "not caught yet", so a prize still fully opaque
            // there is looked at again on the next frame.
            if (rest - y >= 25.0f && alphaHalfway == 1.0f) {
                alphaHalfway = prize->alpha;
            }
        }
        ASSERT_TRUE(seen);
        if (c.sink > 0.0f) {
            EXPECT_NEAR(deepest, c.sink, 2.0f);
            EXPECT_GT(alphaHalfway, 0.05f);  // sinking while it is still seen
            EXPECT_LT(alphaHalfway, 1.0f);
        } else {
            // The expected way is the height of the plant bar plus one gap of the window, both
            // read from the built screen so the test follows a changed layout. It may end up to a
            // fifth short of that or 2 units beyond.
            const float label =
                eng::RectTransform::Ensure(layout->plantProgressGroup->gameObject()).rect().height +
                layout->window->gameObject().GetComponent<eng::VerticalLayoutGroup>()->spacing;
            EXPECT_GT(deepest, label * 0.8f);
            EXPECT_LT(deepest, label + 2.0f);
        }
        EXPECT_FALSE(layout->_softPrizeParent->gameObject().activeSelf());  // gone once faded
        // Leaves a clean scene for the next pass: the module goes first, then the world, then the
        // tweens, so nothing of the first screen still runs when Start builds the second.
        module->ModuleDestroy();
        module.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
}

// The bonus result reads the coins and the configured cap, the most a bonus
// level pays, in both flows.
TEST_F(ScreensTest, TheBonusResultShowsTheCoinsAndTheConfiguredCap)
{
    // Set once for all the rows; the hook reads it when a complete screen asks for the level type.
    type = LevelType::Bonus;
    struct Case {
        bool newFlow;
        int balls;
        int cap;
        const char* coins;
        const char* maximum;
    };
    // The count is cut to the cap before it is shown: 40 balls with a cap of 20 read "+20" beside
    // "/ 20". Nine balls stay "+9" while the cap next to them still reads 15.
    const Case cases[] = {{true, 15, 15, "+15", "/ 15"},
                          {true, 9, 15, "+9", "/ 15"},
                          {true, 40, 20, "+20", "/ 20"},
                          {false, 40, 20, "+20", "/ 20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newFlow) + " " + std::to_string(c.balls) + " " + std::to_string(c.cap));
        config->levelCompleteFlow.newFlow = c.newFlow;
        config->bonusLevelsMaxCoins = c.cap;
        // The number is copied into the hook. The hook stays installed until TearDown, after this
        // body has ended, and a reference to the row would then point to nothing.
        LevelFlowHooks::Current().ballsCollected = [balls = c.balls] { return balls; };
        Start();
        const std::string name = c.newFlow ? "LevelCompleteLayout" : "LevelCompleteLayoutOld";
        LayoutEvents::SendSetLayoutActiveEvent(name, true);
        Frames(30 * 6);
        auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout(name));
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(Shown("MainMenu/" + name + "/Window/BonusResult/SoftMaximumReward"));
        EXPECT_EQ(layout->softReward->text, c.coins);
        EXPECT_EQ(layout->softMaximumReward->text, c.maximum);
        EXPECT_FLOAT_EQ(layout->softReward->transform().localScale().x, 1.0f);  // popped in
        EXPECT_FLOAT_EQ(layout->softMaximumReward->transform().localScale().x, 1.0f);
        module->ModuleDestroy();
        module.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
}

// The HUD's buttons by level number and type once it has opened: from level
// 6 the home button slides down into its bar as it fades in; bonus levels
// show the settings button and no home button; daily challenges the home
// button and no settings button.
TEST_F(ScreensTest, TheHudButtonsComeInByLevelAndTypeAndHomeSlidesIntoItsBar)
{
    struct Case {
        int userLevel;
        LevelType type;
        bool home;
        bool settings;
    };
    // Type comes before number: a bonus level at index 5 has no home button although a normal
    // level there has one, and a daily challenge at index 2 has one although a normal level at
    // index 4 has not.
    const Case cases[] = {{5, LevelType::Normal, true, false},
                          {4, LevelType::Normal, false, true},
                          {5, LevelType::Bonus, false, true},
                          {2, LevelType::DailyChallenge, true, false}};
    const std::string home = "MainMenu/MainMenuLayout/TopBar/HomeReplayButton";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.userLevel) + " " + std::to_string(static_cast<int>(c.type)));
        type = c.type;
        player().SetUserLevel(c.userLevel);
        Start();
        auto* hud = dynamic_cast<MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
        ASSERT_NE(hud, nullptr);
        hud->UpdateLevelText();  // the level is built before the HUD opens
        // 31 frames are 1.03 s, so the first measurement falls at the very beginning of the slide
        // that starts at one second.
        Frames(31);              // opened at 1 s
        eng::RectTransform* bar = eng::UiInspector::Find("MainMenu/MainMenuLayout/TopBar");
        ASSERT_NE(bar, nullptr);
        if (c.home && c.type == LevelType::Normal) {
            // Above its place at first, then down into it over 0.4 s.
            const auto above = [&] {
                ui.UpdateLayout();
                return eng::RectTransform::Ensure(hud->homeReplayButton->gameObject())
                           .WorldRect()
                           .center()
                           .y -
                       bar->WorldRect().center().y;
            };
            const float first = above();
            EXPECT_GT(first, 60.0f);
            // Six frames are 0.2 s, half of the slide: the button must have moved but not arrived.
            // Nine more make 0.5 s in all, when it has to rest on the centre.
            Frames(6);
            const float later = above();
            EXPECT_LT(later, first);
            EXPECT_GT(later, 1.0f);
            Frames(9);
            EXPECT_NEAR(above(), 0.0f, 0.5f);
        }
        // Another half second for the rows without a slide, so a button that fades in or out has
        // finished before it is looked for.
        Frames(15);
        EXPECT_EQ(Shown(home), c.home);
        EXPECT_EQ(Shown("MainMenu/MainMenuLayout/TopBar/SettingsButton"), c.settings);
        module->ModuleDestroy();
        module.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
}

// The new failed screen comes in over the level: its background's edges
// first and the band across the window last, the pot's picture rising a
// frame's height into its place while the pot's platform fills, then the
// buttons.
TEST_F(ScreensTest, TheNewFailedScreenComesInOverTheLevel)
{
    // Counts how often the screen asks for the pot's platform to be completed; once is right, even
    // when the screen stays open long after.
    int platformFilled = 0;
    LevelFlowHooks::Current().setForceCompleteMovingPlatform = [&] { ++platformFilled; };
    Start();
    player().SetUserLevel(7);
    auto* layout = dynamic_cast<LevelFailedLayout*>(module->GetLayout("LevelFailedLayoutNew"));
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->_gradientBg.Get(), nullptr);
    // Reads the background's opacity at a point of the gradient: 0 is an edge and 0.45 lies in the
    // band that crosses the window.
    const auto alphaAt = [&](float t) { return layout->_gradientBg->gradient.Evaluate(t).a; };
    EXPECT_EQ(alphaAt(0.0f), 0.0f);  // clear until it opens
    auto* frame = layout->_plantTextureParent->GetComponent<eng::LayoutElement>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(layout->_plantGroup.Get(), nullptr);
    EXPECT_EQ(layout->_plantGroup->alpha, 0.0f);  // the picture is clear until the entrance
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(2);
    // The frame starts 300 units down. The picture inside it is opaque by now, so it is its place
    // and not its opacity that brings it in.
    EXPECT_NEAR(frame->offset.y, -300.0f, 1e-3f);  // below its place
    EXPECT_EQ(layout->_plantGroup->alpha, 1.0f);
    Frames(9);  // x about 0.73: the edges are in, the band half-way
    EXPECT_NEAR(alphaAt(0.0f), 1.0f, 1e-3f);
    EXPECT_GT(alphaAt(0.45f), 0.2f);
    EXPECT_LT(alphaAt(0.45f), 0.8f);
    EXPECT_EQ(platformFilled, 0);
    ASSERT_NE(layout->_forwardGradient.Get(), nullptr);
    EXPECT_EQ(layout->_forwardGradient->alpha, 0.0f);  // the front light follows the background
    // 17 frames since the opening, about 0.57 s: the band is in, the platform has been asked for
    // and the picture is still below its place. The front light has begun but the buttons are not
    // there yet.
    Frames(6);
    EXPECT_NEAR(alphaAt(0.45f), 1.0f, 1e-3f);
    EXPECT_EQ(platformFilled, 1);
    EXPECT_LT(frame->offset.y, -10.0f);  // rising
    EXPECT_GT(layout->_forwardGradient->alpha, 0.0f);
    EXPECT_LT(layout->_forwardGradient->alpha, 0.5f);
    EXPECT_FALSE(Shown("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton"));
    // About two seconds after the opening the entrance is over: light full, picture at rest,
    // replay on offer.
    Frames(45);
    EXPECT_FLOAT_EQ(layout->_forwardGradient->alpha, 1.0f);
    EXPECT_EQ(frame->offset.y, 0.0f);
    EXPECT_TRUE(Shown("MainMenu/LevelFailedLayoutNew/Window/Buttons/ReplayButton"));
    EXPECT_EQ(platformFilled, 1);
}

// The old flow's window moves with what it shows: 91 units up with the
// roulette and its background's lower edge 236 units down, 94 down on a
// bonus level with the edge 64 down; otherwise both keep their place. The
// rows stay inside the background, whose foot keeps the window's padding.
TEST_F(ScreensTest, TheOldFlowsWindowMovesAndItsBackgroundReachesLowerForTheRouletteAndBonusLevels)
{
    config->levelCompleteFlow.newFlow = false;
    struct Case {
        bool roulette;
        LevelType type;
        // Positive values are upwards, so the -94 of the bonus row is a move down. The lower value
        // is how far the background's bottom edge reaches beyond the window, counted downwards.
        float up;
        float lower;
        const char* lowestRow;
    };
    const Case cases[] = {
        {true, LevelType::Normal, 91.0f, 236.0f, "LowerRow"},
        {false, LevelType::Bonus, -94.0f, 64.0f, "LowerRow"},
        {false, LevelType::Normal, 0.0f, 0.0f, "LowerRow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        // Cleaning at the head of the loop leaves the last screen to TearDown. The check for null
        // matters in the first pass, where no module has been made yet.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        config->rouletteOnNormalLevels = c.roulette;
        type = c.type;
        Start();
        player().SetUserLevel(6);
        auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayoutOld"));
        ASSERT_NE(layout, nullptr);
        ASSERT_NE(layout->windowBackground.Get(), nullptr);
        // Taken before the screen opens, so the difference afterwards is the move itself and does
        // not depend on where the window was laid out.
        const float start = layout->window->anchoredPosition.y;
        LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayoutOld", true);
        Frames(30 * 6);
        ui.UpdateLayout();
        EXPECT_FLOAT_EQ(layout->window->anchoredPosition.y - start, c.up);
        // The bottom offset is negative when the edge lies below the window's, hence the minus
        // sign.
        EXPECT_FLOAT_EQ(layout->windowBackground->offsetMin().y, -c.lower);
        const eng::Rect window = eng::UiInspector::Inspect(*layout->window).screenRect;
        const eng::Rect background = eng::UiInspector::Inspect(*layout->windowBackground).screenRect;
        // Screen rectangles start at their lower left corner, so y plus the height is the top
        // edge. It must agree with the window's top: the background grows at its foot alone.
        EXPECT_NEAR(background.y + background.height, window.y + window.height, 0.5f);  // same top
        eng::RectTransform* lowest = eng::UiInspector::Find(
            "MainMenu/LevelCompleteLayoutOld/Window/Buttons/" + std::string(c.lowestRow));
        ASSERT_NE(lowest, nullptr);
        // The space between the background's bottom and the lowest row. It has to equal the
        // padding in all three rows, whatever the extra reach of 236, 64 or 0.
        const float foot = eng::UiInspector::Inspect(*lowest).screenRect.y - background.y;
        EXPECT_NEAR(foot, Look::kPadding, 1.0f);
        if (c.roulette) {
            // Redrawn in the player's language, the roulette's amount is the one
            // the skip button offers to take.
            eng::RectTransform* money =
                eng::UiInspector::Find("MainMenu/LevelCompleteLayoutOld/Window/Roulette/Money/Amount");
            eng::RectTransform* skip =
                eng::UiInspector::Find("MainMenu/LevelCompleteLayoutOld/Window/Buttons/RouletteSkipButton");
            ASSERT_NE(money, nullptr);
            ASSERT_NE(skip, nullptr);
            // Two short texts are enough: one shows the bare value and the other puts the same
            // value into a sentence, so the first can be searched for in the second.
            std::vector<OrlentaSpace::LocalizationData> texts(2);
            texts[0].code = "winscreen_label_roulette_amount";
            texts[0].en = "{1}";
            texts[1].code = "winscreen_button_no_thanks";
            texts[1].en = "No thanks, take {1}";
            Core::I18n::Localization::Setup(&texts, "en", "");
            auto* localized = money->gameObject().GetComponent<Core::I18n::LocalizedText>();
            auto* skipText = skip->gameObject().GetComponentInChildren<Core::I18n::LocalizedText>(true);
            ASSERT_NE(localized, nullptr);
            ASSERT_NE(skipText, nullptr);
            localized->UpdateText();
            skipText->UpdateText();
            const std::string amount = eng::UiInspector::ReadText(money->gameObject());
            // The table was handed over by its address and lives in this block, so localisation
            // has to let go of it before the block ends. The amount has been read by then.
            Core::I18n::Localization::Reset();
            // An empty amount would be found in whatever text stands on the button, so this check
            // gives the search below its meaning.
            EXPECT_FALSE(amount.empty());
            EXPECT_NE(amount, "0");
            EXPECT_NE(eng::UiInspector::ReadText(skip->gameObject()).find(amount), std::string::npos);
        }
    }
}

// The smallest and largest scale a button takes over one breath (1.6 s).
std::pair<float, float> ScaleRangeOverABreath(eng::Engine& engine, const eng::SceneObject& button)
{
    // Starts from the scale the button has at the moment, so both ends of the range are values
    // that really occurred. The function runs the engine, which means the screen is 1.6 s further
    // when it returns.
    float low = button.transform().localScale().x;
    float high = low;
    // 48 frames at a thirtieth of a second are the 1.6 s of one breath, so the smallest and the
    // largest scale both fall into the range.
    for (int i = 0; i < 48; ++i) {
        engine.RunFrames(1, 1.0 / 30.0);
        low = std::min(low, button.transform().localScale().x);
        high = std::max(high, button.transform().localScale().x);
    }
    return {low, high};
}

// The way on (next, or claim plant in the old flow) breathes ("isLoad")
// while it is the one thing offered and stays still beside the multiply
// button; once pressed it stops breathing, gives the press (down to 0.95
// and back) and stays in its place while the screen goes on.
TEST_F(ScreensTest, TheWayOnBreathesOnlyWhileItIsTheOneThingOffered)
{
    ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR));
    struct Case {
        bool newFlow;
        bool plant;
        bool multiplyButton;
        LevelType type;
        const char* button;
        bool breathes;
    };
    // The multiply button takes the attention from the way on in a normal level: the same "next"
    // button breathes with the switch off and stays still with it on. On a bonus level it breathes
    // even with the switch on. The claim button of the old flow follows the same rule.
    const Case cases[] = {
        {true, false, false, LevelType::Normal, "LevelCompleteLayout/Window/Buttons/NextButton", true},
        {true, false, true, LevelType::Normal, "LevelCompleteLayout/Window/Buttons/NextButton", false},
        {true, false, true, LevelType::Bonus, "LevelCompleteLayout/Window/Buttons/NextButton", true},
        {false, true, false, LevelType::Normal, "LevelCompleteLayoutOld/Window/Buttons/ClaimPlantButton",
         true},
        {false, true, true, LevelType::Normal, "LevelCompleteLayoutOld/Window/Buttons/ClaimPlantButton",
         false},
        {false, false, true, LevelType::Normal, "LevelCompleteLayoutOld/Window/Buttons/NextButton", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + std::string(c.breathes ? " breathes" : " calm"));
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        config->levelCompleteFlow.newFlow = c.newFlow;
        config->levelCompleteFlow.simpleMultiplierEnabled = c.multiplyButton;
        // Copied by value, since the hook is still installed when this body has ended.
        LevelFlowHooks::Current().plantUnlocking = [plant = c.plant] { return plant; };
        type = c.type;
        Start();
        player().SetUserLevel(6);
        LayoutEvents::SendSetLayoutActiveEvent(c.newFlow ? "LevelCompleteLayout" : "LevelCompleteLayoutOld",
                                               true);
        Frames(30 * 9);
        eng::RectTransform* button = eng::UiInspector::Find("MainMenu/" + std::string(c.button));
        ASSERT_NE(button, nullptr);
        const auto* animator = button->gameObject().GetComponent<eng::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->GetBool("isLoad"), c.breathes);
        const auto [low, high] = ScaleRangeOverABreath(engine, button->gameObject());
        // A breath rises to between 1.03 and 1.06 and comes back close to 1. A calm button must
        // stay at exactly 1, so a breath that was merely weaker would fail.
        if (c.breathes) {
            EXPECT_GT(high, 1.03f);
            EXPECT_LT(high, 1.06f);
            EXPECT_LT(low, 1.01f);
        } else {
            EXPECT_FLOAT_EQ(low, 1.0f);
            EXPECT_FLOAT_EQ(high, 1.0f);
        }
        ASSERT_TRUE(eng::UiInspector::Click(*button));
        // Measured again after the press, over another 1.6 s. The range starts from the scale at
        // that moment, which may be the top of a breath, so the upper limit stays at 1.06 while
        // the lower end has to show the dip.
        const auto [pressedLow, pressedHigh] = ScaleRangeOverABreath(engine, button->gameObject());
        EXPECT_FALSE(animator->GetBool("isLoad"));
        EXPECT_TRUE(button->gameObject().activeInHierarchy());
        EXPECT_GT(pressedLow, 0.94f);
        EXPECT_LT(pressedLow, 0.99f);  // the press showed
        EXPECT_LT(pressedHigh, 1.06f);
        // The press must end at the normal size; a button left at 0.95 would pass the range checks
        // above.
        EXPECT_NEAR(button->gameObject().transform().localScale().x, 1.0f, 1e-3f);
    }
}

// Restart on the level-complete screen pays nothing, so the coins it would
// have paid stop showing as the screen goes: the "+" label shrinks away
// with the other buttons while restart itself stays pressed; the coins and
// the level are unchanged, and the replay follows the fade.
TEST_F(ScreensTest, RestartOnTheCompleteScreenWithdrawsTheCoinsItDoesNotPay)
{
    Start();
    player().SetUserLevel(7);
    // Fewer than three stars at index 7 is a case in which restart is allowed; the two stars also
    // fix the offered sum at 20.
    stars = 2;
    const double coins = player().SoftCurrency();
    LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    Frames(30 * 9);
    auto* layout = dynamic_cast<LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->rewardSoftGroup->gameObject().activeInHierarchy());
    EXPECT_EQ(layout->rewardSoftGroup->labelAmount->text, "+20");
    ASSERT_TRUE(Click("MainMenu/LevelCompleteLayout/Window/Buttons/LowerRow/RestartButton"));
    // Half a second is enough for the shrinking buttons to be gone, while the pressed one must
    // still be there.
    Frames(15);
    EXPECT_FALSE(layout->rewardSoftGroup->gameObject().activeInHierarchy());
    EXPECT_FALSE(layout->playNextButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(layout->restartButton->gameObject().activeInHierarchy());
    Frames(60);
    EXPECT_EQ(player().SoftCurrency(), coins);
    EXPECT_EQ(player().UserLevel(), 7);
    // The replay comes after an interstitial of its own placement, and no request for the next
    // level appears beside it.
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_restart_after_complete", "replay"}));
}

// A rewarded button waits still with its play mark dimmed while no
// advertisement is ready, and breathes with a bright mark once one is (the
// readiness poll runs every 0.5 s).
TEST_F(ScreensTest, ARewardedButtonWaitsDimmedAndBreathesOnceAnAdvertisementIsReady)
{
    ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR));
    // Readiness by the advertisement alone: with ads switched off for
    // debugging (as the fixture has them) every rewarded button is ready.
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
    // An ads gate whose readiness the test sets by hand and whose advertisement is watched to the
    // end at once.
    struct Gate : Core::Ads::IRewardedAdsGate {
        bool ready = false;
        bool IsRewardedAdReady() const override { return ready; }
        void ShowRewardedAd(std::string_view, std::function<void(bool)> done) override { done(true); }
    } gate;
    Core::Ads::RewardedAdsGate::SetGate(&gate);
    // The button is built alone under a plain panel. No module is started, so nothing else on
    // screen can influence its readiness.
    eng::SceneObject& parent = eng::CreateUiObject(eng::World::Main(), "Panel");
    RewardedVideoButton& rewarded =
        ScreenBuilder::RewardedButton(parent, "Rewarded", "fail_panel_button_ads");
    rewarded.SetRewardedListener("ad_rewarded_skip_level", [] {});
    const auto* look = rewarded.gameObject().GetComponent<ButtonReadyLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->mark.Get(), nullptr);
    // Makes sure there is an animator before the first one is indexed below.
    ASSERT_EQ(rewarded.animators.size(), 1u);
    // One second covers two polls at 0.5 s, so the look has settled whenever the first poll falls.
    // The same margin is used after the gate turns ready.
    Frames(30);
    EXPECT_FALSE(rewarded.animators[0]->GetBool("isLoad"));
    EXPECT_FLOAT_EQ(look->mark->color.a, ButtonReadyLook::kDimmedMarkAlpha);
    auto [low, high] = ScaleRangeOverABreath(engine, rewarded.gameObject());
    EXPECT_FLOAT_EQ(low, 1.0f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    gate.ready = true;
    Frames(30);
    EXPECT_TRUE(rewarded.animators[0]->GetBool("isLoad"));
    EXPECT_FLOAT_EQ(look->mark->color.a, 1.0f);
    // Writes the new range into the two names bound above, which is possible because they were not
    // declared constant.
    std::tie(low, high) = ScaleRangeOverABreath(engine, rewarded.gameObject());
    EXPECT_GT(high, 1.03f);
    EXPECT_LT(low, 1.01f);
    // The gate is a local object and the registry holds its address, so it has to be withdrawn
    // before the body ends.
    Core::Ads::RewardedAdsGate::SetGate(nullptr);
}

// The old failed screen pops its buttons in and fades them in keeping their
// colours (the main green, the second blue, the quiet grey).
TEST_F(ScreensTest, TheOldFailedScreensButtonsFadeInInTheirOwnColours)
{
    // The failed screen of the old flow is registered only without the new flow, so the flag is
    // set before Start.
    config->levelCompleteFlow.newFlow = false;
    Start();
    player().SetUserLevel(7);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayout", true);
    Frames(30);
    struct Case {
        const char* name;
        ButtonStyle style;
    };
    for (const Case c : {Case{"SkipButton", ButtonStyle::Main}, Case{"ReplayButton", ButtonStyle::Second},
                         Case{"GreenhouseButton", ButtonStyle::Quiet}}) {
        eng::RectTransform* button =
            eng::UiInspector::Find(std::string("MainMenu/LevelFailedLayout/Window/Buttons/") + c.name);
        ASSERT_NE(button, nullptr) << c.name;
        // The fade may run over the image's own colour. At the end the colour has to match the
        // style again, opacity included, so a fade that left the button white or half clear is
        // caught.
        const eng::Color colour = button->gameObject().GetComponent<eng::Image>()->color;
        const eng::Color& style = ScreenBuilder::StyleColor(c.style);
        EXPECT_NEAR(colour.r, style.r, 1e-3f) << c.name;
        EXPECT_NEAR(colour.g, style.g, 1e-3f) << c.name;
        EXPECT_NEAR(colour.a, style.a, 1e-3f) << c.name;
        const auto* group = button->gameObject().GetComponent<eng::CanvasGroup>();
        // A fade by a canvas group would leave the image's colour alone, so the group's opacity is
        // checked as well where there is one. Having no group is fine.
        EXPECT_TRUE(group == nullptr || group->alpha == 1.0f) << c.name;
    }
    EXPECT_TRUE(Click("MainMenu/LevelFailedLayout/Window/Buttons/ReplayButton"));
    EXPECT_EQ(log, (std::vector<std::string>{"ad_interstitial_restart_after_failed", "replay"}));
}

// The failed screen can open several times in one level (failed, extra
// balls, failed again): its live picture is one render target, made on the
// first opening, reused, and released with the screen.
TEST_F(ScreensTest, TheFailedScreensLivePictureIsMadeOnceReusedAndReleased)
{
    eng::SceneObject& cameraObject = eng::World::Main().CreateObject("PlantCamera");
    // Stands in for the camera that draws the plant; the screen is expected to point it at its own
    // render target.
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    LevelFlowHooks::Current().plantTextureCamera = [&camera] { return &camera; };
    Start();
    auto* layout = dynamic_cast<LevelFailedLayout*>(module->GetLayout("LevelFailedLayoutNew"));
    ASSERT_NE(layout, nullptr);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(5);
    // Keeps a share of the first target. That allows the comparison after the second opening and
    // lets the test ask the target about its state when the screen has already let go of it.
    const std::shared_ptr<eng::RenderTexture> first = layout->plantRenderTexture();
    ASSERT_NE(first, nullptr);
    // The camera draws into the same target that the picture shows; two different ones would leave
    // the picture empty.
    EXPECT_EQ(camera.targetTexture, first);
    EXPECT_EQ(layout->_plantTexture->texture, first);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", false);  // extra balls
    Frames(30);
    LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(5);
    EXPECT_EQ(layout->plantRenderTexture(), first);
    module->ModuleDestroy();
    // The module is destroyed but the world is not cleared yet, so the layout still exists and can
    // be asked whether it has dropped the target.
    EXPECT_EQ(layout->plantRenderTexture(), nullptr);
    EXPECT_EQ(layout->_plantTexture->texture, nullptr);
    // The share held here keeps the object itself alive, so a false answer means its contents were
    // released explicitly and not merely by the last owner going away.
    EXPECT_FALSE(first->isCreated());
}

// The screens that pause the level's input give it back when they close:
// the rate screen and the widget tutor.
TEST_F(ScreensTest, ScreensThatPauseTheLevelsInputResumeItWhenTheyClose)
{
    // Uses the fixture's feed and is published before Start, so the screens find an input module
    // to pause.
    Core::VirtualInput::InputModule input(&feed);
    input.ModuleInit();
    Core::Modules::SetInputModule(&input);
    Start();
    ASSERT_NE(input.virtualPointerController(), nullptr);
    for (const char* name : {"RateAppLayout", "WidgetTutorLayout"}) {
        SCOPED_TRACE(name);
        // The widget tutor has to know which widget it explains, so it is opened through its own
        // function. The rate screen opens by the plain event, and both close by event.
        if (std::string_view(name) == "WidgetTutorLayout") {
            WidgetTutorLayout::ShowWidgetTutor(WidgetTutorLayout::WidgetType::puzzle);
        } else {
            LayoutEvents::SendSetLayoutActiveEvent(name, true);
        }
        Frames(10);
        // Checked both ways in each pass: a screen that did not pause the pointer would pass the
        // check after closing without having done anything.
        EXPECT_FALSE(input.virtualPointerController()->IsActive);
        LayoutEvents::SendSetLayoutActiveEvent(name, false);
        Frames(20);
        EXPECT_TRUE(input.virtualPointerController()->IsActive);
    }
    // The input module is a local object and is gone before TearDown runs. The menus have to end
    // and the registry has to forget it here, while it still exists.
    module->ModuleDestroy();
    module.reset();
    Core::Modules::SetInputModule(nullptr);
}

// Destroying the HUD with the level ends only the menus' own waits: a wait
// of another owner on the process-wide waiter still runs.
TEST_F(ScreensTest, TheHudsEndLeavesOtherOwnersWaitsRunning)
{
    eng::World::Main().CreateObject("AppController");
    Core::Waiter::WaiterModule waiter;
    waiter.ModuleInit();
    bool fired = false;
    // The wait is placed by the test before the HUD exists, and is longer than the one second the
    // HUD itself waits.
    Core::Waiter::WaiterModule::WaitSeconds([&] { fired = true; }, 1.5f);
    Start();
    // Ten frames are a third of a second, so the HUD is destroyed while its own opening is still
    // pending.
    Frames(10);
    module->ModuleDestroy();
    module.reset();
    // Brings the total to 50 frames or 1.67 s, past the 1.5 s of the wait. If destroying the HUD
    // had cancelled the waits of others too, the flag would still be false.
    Frames(40);
    EXPECT_TRUE(fired);
    waiter.ModuleDestroy();
}

// The settings panel keeps its set height with the no-ads row and loses the
// row's share without it; either way its rows sit inside it with the
// panel's margin below the last one, as drawn.
TEST_F(ScreensTest, TheSettingsPanelShrinksByTheNoAdsRowAndKeepsItsRowsInside)
{
    MainMenuModule::BuildScreens(eng::World::Main());
    BuildScreenOfLaterArea("NoAdsQuestionLayout");
    module = std::make_unique<MainMenuModule>();
    module->ModuleInit();
    player().SetUserLevel(40);
    config->noAdsOfferConfig.value = nlohmann::json::parse(R"({"levelToShowFirstOne": 4})");
    // Indexed by the purchase flag: the first height is the one with the row, the second the one
    // without it.
    float heights[2] = {0.0f, 0.0f};
    for (int purchased : {0, 1}) {
        eng::SettingsStore::Main().SetInt("NoAdsPurchased", purchased);
        LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
        Frames(40);
        // The screen rectangles read below depend on the layout, so it is brought up to date
        // before they are taken.
        ui.UpdateLayout();
        eng::RectTransform* window = eng::UiInspector::Find("MainMenu/SettingsLayout/Window");
        eng::RectTransform* lower = eng::UiInspector::Find("MainMenu/SettingsLayout/Window/Lower");
        ASSERT_NE(window, nullptr);
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(Shown("MainMenu/SettingsLayout/Window/NoAdsButton"), purchased == 0);
        const eng::Rect panel = eng::UiInspector::Inspect(*window).screenRect;
        const eng::Rect last = eng::UiInspector::Inspect(*lower).screenRect;
        heights[purchased] = panel.height;
        // The panel's own margin (its padding) below the last row, row or not.
        EXPECT_NEAR(last.y - panel.y, 56.0f, 1.0f) << "no-ads owned: " << purchased;
        // Closed before the flag changes, so the next pass opens the panel afresh and works out
        // its height anew.
        LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", false);
        Frames(40);
    }
    // The row is 120 high with 32 of spacing above it.
    EXPECT_FLOAT_EQ(heights[0] - heights[1], 152.0f);
}
