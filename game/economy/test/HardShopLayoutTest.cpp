// The shop screens in the gameplay scene's menu, reached by presses the way
// a player reaches them: which pages and tabs show, what the packs and the
// exchange take and give, and what they leave of the level's input.
#include "EconomyTestRig.h"

#include "game/core/InputModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/VirtualPointerController.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/CurrencyShopLayout.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/SkinShopLayout.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/SettingsLayout.h"

#include "eng/app/Engine.h"
#include "eng/app/UrlOpener.h"
#include "eng/core/Clock.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Greenhouse::Menu::CurrencyExchangeLayout;
using Game::Greenhouse::Menu::HardShopLayout;
using Game::MainMenu::MainMenuModule;

// A shop section with five coin packs and boosters, daily deals from level 1.
nlohmann::json ShopConfig()
{
    // The prices matter to the tests below. The second coin pack gives 5500 coins for 20 gems, and
    // the first booster block gives 3 plants for 20 gems. The second block has a hardPrice of 0,
    // which turns its button into one for a rewarded advertisement.
    return {{"hardShopShowFromLevel", 15},
            {"hardCurrencyShopConfig",
             {{"softBlocks",
               {{{"softReward", 1000}, {"hardPrice", 10}},
                {{"softReward", 5500}, {"hardPrice", 20}},
                {{"softReward", 12000}, {"hardPrice", 100}},
                {{"softReward", 30000}, {"hardPrice", 250}},
                {{"softReward", 65000}, {"hardPrice", 500}}}},
              {"boostPlantsBlocks",
               {{{"hardPrice", 20}, {"plantsCount", 3}}, {{"hardPrice", 0}, {"plantsCount", 1}}}},
              {"dailyDealsTimeoutHours", 12},
              {"dailyDealsFromLevel", 0}}}};
}

// Fixture for tests that run the whole gameplay menu in one world. A test may change the config or
// the clock first, then calls Start, then presses elements by their path and runs frames. Pointers
// to its members are installed in globals, so its destructor has to take them out again.
class HardShopLayoutTest : public pbtest::EconomyTestRig {
protected:
    HardShopLayoutTest()
    {
        // Time, screen size and config are shared by the process, so each test sets them afresh
        // instead of inheriting what the previous one left.
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        UseConfig(ShopConfig());
        pointers.SetUiHitTester(&ui);
        // Presses made through the inspector travel through this feed and pointer system, with the
        // UI system set above as the hit tester.
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        input.ModuleInit();
        Core::Modules::SetInputModule(&input);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        // Level 7 lies well below the configured shop level of 15, so the counter test can expect
        // no way in until it raises the level itself.
        player().SetUserLevel(7);
    }
    ~HardShopLayoutTest() override
    {
        // The module is empty in a test that never calls Start, such as the one for the no-ads
        // record.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        // The module is destroyed before the world is cleared, so its teardown still finds the
        // screens it works with.
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // The input module is a member and is destroyed after this body, so the global pointer to
        // it has to go first. The same holds for the feed and pointer system below.
        Core::Modules::SetInputModule(nullptr);
        eng::Clock::SetCurrent(nullptr);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Game::MainMenu::GameplayScreenMakers::Current() = {};
        Game::MainMenu::MenuServiceHooks::Current() = {};
    }
    // Builds the menu and lets it settle. Config and clock have to be in place before this call,
    // because the screens are built from here on.
    void Start()
    {
        // The screens go into the world first, and the module that later hands them out by name is
        // initialised after them.
        MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<MainMenuModule>();
        module->ModuleInit();
        Frames(40);
    }
    // Runs n steps of a thirtieth of a second, so the usual 20 frames are about 0.67 s and 90
    // frames are 3 s.
    void Frames(int n) { engine.RunFrames(n, 1.0 / 30.0); }
    // Paths are relative to the menu root. The result is false both when the element is not found
    // and when the press is not taken, so ASSERT_TRUE on it covers both.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find("MainMenu/" + path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    // The tests count a hidden element as one the inspector does not find. A path that matches
    // nothing reads the same way, so renaming an object means changing the paths here too.
    static bool Shown(const std::string& path)
    {
        return eng::UiInspector::Find("MainMenu/" + path) != nullptr;
    }
    // A missing element gives "(none)", which keeps it apart from an element that is there with
    // some other text.
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find("MainMenu/" + path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // The localization key a text shows, and its value.
    static const Core::I18n::LocalizedText* Localized(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find("MainMenu/" + path);
        return element != nullptr ? element->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr;
    }
    // "(none)" comes back when the element is missing and also when it has no LocalizedText
    // component.
    static std::string KeyOf(const std::string& path)
    {
        const auto* text = Localized(path);
        return text != nullptr ? text->Key : "(none)";
    }
    bool InputLive() const { return input.virtualPointerController()->IsActive; }
    // Needs Start to have run, since it goes through the module. The result is null if the layout
    // under that name has another type.
    HardShopLayout* Shop() const
    {
        return dynamic_cast<HardShopLayout*>(module->GetLayout("HardShopLayout"));
    }
    // Takes away the whole balance before adding, so the result is exactly the given number
    // whatever the player started with. Both steps go through the player's own methods, which is
    // how a listening counter hears of the change.
    void SetGems(int gems)
    {
        player().RemoveHardCurrency(player().HardCurrency(),
                                    Game::Analytics::HardPurchaseType::HARD_EXCHANGE);
        player().AddHardCurrency(gems, "test");
    }

    eng::Engine engine;
    eng::UiSystem ui;
    // The feed is declared before the pointer system and the input module because both are
    // constructed from it. Members are destroyed in reverse order, so it also outlives them.
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    Core::VirtualInput::InputModule input{&feed};
    std::unique_ptr<MainMenuModule> module;
};

// Relative to the menu root, which Click, Shown and TextOf put in front themselves.
constexpr const char* kWindow = "HardShopLayout/Window/";

// Follows one shop through several openings: a skins-only opening must not narrow the next one,
// while the page last chosen must survive a close.
TEST_F(HardShopLayoutTest, TheHudShopButtonOpensOnlyTheSkinsAndHoldsTheLevelUntilTheShopCloses)
{
    Start();
    module->GetActiveHudLayout()->OnMapLoaded();
    ASSERT_TRUE(Click("GameActiveHudLayout/ShopStrip/ShopButtonParent/ShopButton"));
    Frames(20);
    ASSERT_TRUE(Shown(std::string(kWindow) + "SkinsPage/SkinPages"));
    EXPECT_FALSE(Shown(std::string(kWindow) + "CurrencyPage"));
    EXPECT_FALSE(Shown(std::string(kWindow) + "Tabs/TabCurrency"))
        << "a skins-only opening hides the other tab";
    EXPECT_TRUE(Shown(std::string(kWindow) + "Tabs/TabSkins"));
    EXPECT_FALSE(InputLive());
    // The request is used up by the opening.
    EXPECT_TRUE(HardShopLayout::StartFromPage().empty());
    // These requests are read through the class and not through an instance, so one left standing
    // would reach the next opening.
    EXPECT_FALSE(HardShopLayout::ShowOnlySkin());

    ASSERT_TRUE(Click(std::string(kWindow) + "Counters/CloseButton"));
    Frames(20);
    EXPECT_FALSE(Shown("HardShopLayout/Window"));
    EXPECT_TRUE(InputLive());

    // A later opening for the gem packs shows every tab again, on the currency page.
    HardShopLayout::Show("LevelShop", "currency", "hard", false);
    Frames(20);
    EXPECT_TRUE(Shown(std::string(kWindow) + "Tabs/TabCurrency"));
    EXPECT_TRUE(Shown(std::string(kWindow) + "CurrencyPage/GemPacks"));
    // The tab buttons switch pages; an opening without a page keeps the last one.
    ASSERT_TRUE(Click(std::string(kWindow) + "Tabs/TabSkins"));
    // Read with no frame in between: the page changes within the press itself.
    EXPECT_EQ(Shop()->CurrentPage(), "skins");
    // Closes the shop by event instead of by its button, to show that the page is remembered this
    // way too.
    LayoutEvents::SendSetLayoutActiveEvent("HardShopLayout", false);
    Frames(20);
    HardShopLayout::Show("NavigationPanel", "", "", false);
    Frames(20);
    EXPECT_EQ(Shop()->CurrentPage(), "skins");
    EXPECT_TRUE(Shown(std::string(kWindow) + "SkinsPage"));
}

// The shop may resume the level's input only if it was the one that paused it. PausedInput tells
// which case holds, and here the pause was made before the shop opened.
TEST_F(HardShopLayoutTest, ClosingTheShopLeavesAPauseItDidNotMake)
{
    Start();
    // The level shop behind it paused the level.
    input.PauseInput();
    HardShopLayout::Show("LevelShop", "currency", "hard", false);
    Frames(20);
    EXPECT_FALSE(Shop()->PausedInput());
    ASSERT_TRUE(Click(std::string(kWindow) + "Counters/CloseButton"));
    Frames(20);
    EXPECT_FALSE(InputLive()) << "the level shop is still open over the level";
}

// The two kinds of goods compare gems differently: a coin pack sells when the balance equals the
// price, a booster only when the balance is above it.
TEST_F(HardShopLayoutTest, TheCurrencyPageSellsEveryCoinPackAndTheBoostersForMoreGemsThanTheirPrice)
{
    Start();
    HardShopLayout::Show("GalleryCounter", "currency", "hard", false);
    Frames(20);
    const std::string page = std::string(kWindow) + "CurrencyPage/";
    // Rows count from 0 and gem packs from 1, three to a row, so i = 4 looks for Row1/GemPack5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(
            Shown(page + "GemPacks/Row" + std::to_string(i / 3) + "/GemPack" + std::to_string(i + 1)));
    }
    // Coin packs count from 0, unlike gem packs, so CoinPack4 is the fifth.
    EXPECT_TRUE(Shown(page + "CoinPacks/Row1/CoinPack4")) << "all five coin packs";
    EXPECT_EQ(KeyOf(page + "GemPacks/Row0/GemPack3/Ribbon"), "gem_shop_best_offer");
    EXPECT_EQ(KeyOf(page + "GemPacks/Row1/GemPack5/Ribbon"), "gem_shop_most_popular");
    EXPECT_EQ(KeyOf(page + "GemPacks/Row0/GemPack1/Ribbon"), "");

    // A coin pack for exactly its price.
    SetGems(20);
    const double coins = player().SoftCurrency();
    // CoinPack1 is the second block in the config: 20 gems held, 20 taken, 5500 coins given.
    ASSERT_TRUE(Click(page + "CoinPacks/Row0/CoinPack1/BuyForHard"));
    // Both balances are checked before a frame runs. They change at the press, and the flying
    // coins are only the picture of it.
    EXPECT_EQ(player().HardCurrency(), 0);
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coins + 5500);
    EXPECT_EQ(Game::Merge::FlyingObjectsManager::Instance()->FlyingCount(), 1)
        << "the first of three coins flies";
    // Three seconds, enough for all three coins to start and land.
    Frames(90);
    EXPECT_EQ(Game::Merge::FlyingObjectsManager::Instance()->FlyingCount(), 0);
    // The expected text comes from the counter's own formatter, so the test does not depend on how
    // large amounts are written.
    EXPECT_EQ(TextOf(std::string(kWindow) + "Counters/Coins/Amount"),
              Game::Merge::CurrencyCounterText(coins + 5500));

    // A booster pack refuses gems equal to its price and says so.
    SetGems(20);
    ASSERT_TRUE(Click(page + "Boosters/Row0/Booster0/BuyForHard"));
    EXPECT_EQ(player().HardCurrency(), 20);
    EXPECT_TRUE(plants->boosters.empty());
    EXPECT_EQ(KeyOf(std::string(kWindow) + "Notice"), "plant_shop_label_no_gems");
    // 40 frames are about 1.33 s, just past the second for which the notice stays.
    Frames(40);
    EXPECT_FALSE(Shown(std::string(kWindow) + "Notice")) << "the notice shows for a second";
    SetGems(21);
    ASSERT_TRUE(Click(page + "Boosters/Row0/Booster0/BuyForHard"));
    EXPECT_EQ(player().HardCurrency(), 1);
    // The 3 is the block's plantsCount, handed to the plants in one call.
    EXPECT_EQ(plants->boosters, std::vector<int>{3});
    // The free booster is a rewarded button.
    EXPECT_TRUE(Shown(page + "Boosters/Row0/Booster1/BuyForAds"));
    EXPECT_FALSE(Shown(page + "Boosters/Row0/Booster1/BuyForHard"));
}

TEST_F(HardShopLayoutTest, TheDailyDealsShowTheirDrawAndTheTimeToTheNext)
{
    // This clock moves only when the test advances it. Frames run meanwhile leave it alone, which
    // is why the countdown can be compared as exact text.
    eng::ManualClock clock;
    clock.Set(eng::FromUnixSeconds(1941873600));
    eng::Clock::SetCurrent(&clock);
    Start();
    // Building the menu draws nothing (a draw takes from the level's random stream).
    EXPECT_FALSE(eng::SettingsStore::Main().HasKey("DailyDeals"));
    HardShopLayout::Show("GalleryCounter", "currency", "hard", false);
    Frames(20);
    const std::string deals = std::string(kWindow) + "CurrencyPage/DailyDeals/";
    EXPECT_TRUE(Shown(deals + "Deals/Deal0"));
    EXPECT_TRUE(Shown(deals + "Deals/Deal2"));
    // The component is kept and read again after each advance, so the header has to update its
    // text in place and not be rebuilt.
    const auto* refresh = Localized(deals + "Header/RefreshesIn");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->val1.value_or(""), "12h 0m");
    // 61 seconds after the draw with a 12-hour timeout.
    clock.Advance(std::chrono::seconds(61));
    Frames(1);
    // 12 h less 61 s leaves 11 h 58 min 59 s, and the seconds are dropped, not rounded up.
    EXPECT_EQ(refresh->val1.value_or(""), "11h 58m");
    // Once the time is over the deals are drawn again and the count restarts.
    clock.Advance(std::chrono::hours(12));
    // By now 12 h and 61 s have passed since the first draw, so the timeout is over.
    Frames(2);
    EXPECT_EQ(refresh->val1.value_or(""), "12h 0m");
    // The clock is a local and ends with this test, before the fixture is torn down, so it must
    // not stay installed.
    eng::Clock::SetCurrent(nullptr);
}

TEST_F(HardShopLayoutTest, TheExchangeBuysTheMissingCoinsRoundedUpOrSendsThePlayerToTheGems)
{
    Start();
    const double coins = player().SoftCurrency();
    // One gem short of the price of 3 shown below.
    SetGems(2);
    CurrencyExchangeLayout::ShowExchangeLayout(250.4, "BallsShop");
    Frames(20);
    // The missing 250.4 coins are rounded up to 251, and that whole number is also what the
    // purchase adds further down.
    EXPECT_EQ(TextOf("CurrencyExchangeLayout/Window/Offer/SoftAmount"), "251");
    EXPECT_EQ(TextOf("CurrencyExchangeLayout/Window/Offer/HardAmount"), "3");
    ASSERT_TRUE(Click("CurrencyExchangeLayout/Window/ExchangeButton"));
    Frames(20);
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coins);
    EXPECT_EQ(player().HardCurrency(), 2);
    EXPECT_TRUE(Shown(std::string(kWindow) + "CurrencyPage/GemPacks"))
        << "the gem packs open over the exchange";
    // Only the gem shop is closed. The exchange underneath stays open and takes the next press.
    LayoutEvents::SendSetLayoutActiveEvent("HardShopLayout", false);
    Frames(20);

    // With exactly the price both balances change at the press.
    SetGems(3);
    ASSERT_TRUE(Click("CurrencyExchangeLayout/Window/ExchangeButton"));
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coins + 251);
    EXPECT_EQ(player().HardCurrency(), 0);
    // A second press while the coins fly does nothing.
    Click("CurrencyExchangeLayout/Window/ExchangeButton");
    // Whether the second press is taken does not matter, so its result is not asserted. What
    // counts is that the coins are not added twice.
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coins + 251);
    // One second after the purchase the window is still open, and 40 frames later, about 2.33 s in
    // all, it has closed.
    Frames(30);
    EXPECT_TRUE(Shown("CurrencyExchangeLayout/Window"));
    Frames(40);
    EXPECT_FALSE(Shown("CurrencyExchangeLayout/Window")) << "it closes when the last coin lands";
}

TEST_F(HardShopLayoutTest, WithTheNewerShopsTheCountersAndTheExchangeOpenTheCurrencyShop)
{
    // The flag is added to a copy of the usual config and applied before Start, in place of the
    // config from the constructor.
    auto json = ShopConfig();
    json["newHardShopEnabled"] = true;
    UseConfig(json);
    Start();
    // The same call as in the exchange test. The flag alone makes it lead to the currency shop.
    CurrencyExchangeLayout::ShowExchangeLayout(100, "BallsShop");
    Frames(20);
    EXPECT_FALSE(Shown("CurrencyExchangeLayout/Window"));
    ASSERT_TRUE(Shown("CurrencyShopLayout/Window"));
    // Packs count from 0, so CoinPack2 is the third. The config holds five, and the fourth is
    // already left out here.
    EXPECT_TRUE(Shown("CurrencyShopLayout/Window/CoinPacks/CoinPack2"));
    EXPECT_FALSE(Shown("CurrencyShopLayout/Window/CoinPacks/CoinPack3"))
        << "the currency shop shows three packs";
    ASSERT_TRUE(Click("CurrencyShopLayout/Window/Counters/CloseButton"));
    Frames(20);
    EXPECT_FALSE(Shown("CurrencyShopLayout/Window"));

    // The HUD's shop button opens the skin shop on the balls; the effect
    // widget's way in asks for the effects, kept for later openings.
    Game::MainMenu::MenuServiceHooks::Current().openSkinShop(true);
    Frames(20);
    EXPECT_TRUE(Shown("SkinShopLayout/Window/SkinPages/EffectsPage"));
    // Unlike the page request of HardShopLayout, this one is still set after the opening has used
    // it.
    EXPECT_EQ(Game::Greenhouse::Menu::SkinShopLayout::StartFromSubPage(), "effects");
}

TEST_F(HardShopLayoutTest, TheGemCounterShowsItsPlusFromTheShopsLevelAndOpensTheGemShop)
{
    Start();
    // The counter is put together by hand here, so its text and plus fields have to be set before
    // ControllerInit.
    eng::SceneObject& object = eng::CreateUiObject(eng::World::Main(), "GemCounter");
    auto& text = object.AddComponent<eng::Text>();
    auto& counter = object.AddComponent<Game::Merge::HardCurrencyCounterUI>();
    eng::SceneObject& plus = eng::CreateUiObject(eng::World::Main(), "Plus", &object.transform());
    counter.hardCurrencyText = &text;
    counter.plusIcon = &plus;
    SetGems(42);
    struct Case {
        int userLevel;
        bool plusShown;
        bool opens;
    };
    // The setting is 15, yet the plus appears at user level 14 and not at 13, so the threshold is
    // met one below the number in the config. The closed case has to come first, because a shop
    // opened by the other would still be showing.
    for (const Case& c : {Case{13, false, false}, Case{14, true, true}}) {
        player().SetUserLevel(c.userLevel);
        counter.ControllerInit();
        EXPECT_EQ(plus.activeSelf(), c.plusShown) << c.userLevel;
        EXPECT_EQ(text.text, "42");
        // Called directly, past the hidden plus, so at level 13 it is the method itself that has
        // to refuse.
        counter.OpenHardShop();
        Frames(20);
        EXPECT_EQ(Shown("HardShopLayout/Window"), c.opens) << c.userLevel;
    }
    SetGems(7);
    // No frame has run since the balance changed: the counter hears of it at once.
    EXPECT_EQ(text.text, "7");
    counter.ControllerDestroy();
    SetGems(8);
    EXPECT_EQ(text.text, "7") << "a released counter does not listen";
}

TEST_F(HardShopLayoutTest, TheScenesCountersTakeTheFlightsAndASocialRewardBurstsIntoTheCoinCounter)
{
    std::vector<std::string> opened;
    // Records the address and reports success, so no browser is started. The launcher refers to a
    // local of this test, so it is removed at the end.
    eng::UrlOpener::SetLauncher([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Start();
    // Counters a scene puts up (the level's HUD has none).
    EXPECT_EQ(Game::Merge::CurrencyCanvas::Instance(), nullptr);
    auto* canvas = &Game::Merge::CurrencyCanvas::Build(
        eng::World::Main(), Game::Merge::FlyingObjectsManager::Instance()->gameObject());
    // Once the canvas exists, coin flights aim at the symbol of its own coin counter.
    EXPECT_EQ(Game::Merge::FlyingObjectsManager::TargetSoftCurrency(),
              canvas->SoftFlyAnimator->currencySymbol->gameObject().GetComponent<eng::Image>());
    EXPECT_NE(Game::Merge::FlyingObjectsManager::TargetHardCurrency(), nullptr);
    // Below the shop's level the gem counter's "+" stays away and a press opens nothing.
    EXPECT_EQ(eng::UiInspector::Find("CurrencyCanvas/Counters/Gems/Plus"), nullptr);
    // The counters sit outside the menu root, so the fixture's Click, which adds that root, cannot
    // reach them.
    ASSERT_TRUE(eng::UiInspector::Click(*eng::UiInspector::Find("CurrencyCanvas/Counters/Gems")));
    Frames(20);
    EXPECT_FALSE(Shown("HardShopLayout/Window"));

    LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    Frames(20);
    const double coins = player().SoftCurrency();
    ASSERT_TRUE(Click("SettingsLayout/Window/Social/FacebookButton"));
    // All five coins are in the air at the press, unlike a coin pack's flight, which starts with
    // one.
    EXPECT_EQ(canvas->SoftFlyAnimator->FlyingCount(), 5);
    EXPECT_GT(player().SoftCurrency(), coins);
    Frames(60);
    EXPECT_EQ(canvas->SoftFlyAnimator->FlyingCount(), 0);
    // The reward is paid once: a second press opens the page without a burst.
    ASSERT_TRUE(Click("SettingsLayout/Window/Social/FacebookButton"));
    EXPECT_EQ(canvas->SoftFlyAnimator->FlyingCount(), 0);
    eng::UrlOpener::SetLauncher(nullptr);
}

// Needs no menu and so no Start: writing the record must raise the signal by itself, with no frame
// run.
TEST_F(HardShopLayoutTest, BuyingNoAdsTellsTheSettingsPopup)
{
    int heard = 0;
    // The counter is declared before the subscription, so it still exists when the subscription
    // ends.
    const eng::Subscription subscription =
        Game::MainMenu::NoAdsState::Changed().Connect([&heard] { ++heard; });
    Core::Modules::DataModule()->GetAs<Game::Data::NoAdsData>(Record::NoAdsData)->SetNoAdsPurchased(true);
    EXPECT_EQ(heard, 1);
}

}  // namespace
