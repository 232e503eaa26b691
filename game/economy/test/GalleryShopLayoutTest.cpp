// The gallery shop page on a stand-in greenhouse canvas, pressed through the
// pointer path: its booster packs and deal window by configuration, a deal
// bought for coins, free coins once per cooldown, and the no-ads block that
// sells through the store and hides once no-ads is owned. Also the offer
// slot's choice among its candidates and the free-coins button's priority.
#include "EconomyTestRig.h"

#include "game/economy/FreeCoins.h"
#include "game/economy/FreeCoinsButton.h"
#include "game/economy/GalleryShopLayout.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/NoAdsViews.h"
#include "game/economy/OfferButton.h"
#include "game/economy/StorePurchases.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/MenuLayoutController.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/SaveDataContainer.h"

#include "platform/store/SandboxStore.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <filesystem>
#include <fstream>

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Offers::GalleryShopLayout;
using Platform::Store::ScriptedAnswer;

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC
// Ends in a slash, so tests append the path of an element inside the window.
constexpr const char* kWindow = "GreenhouseMenu/GalleryShopLayout/Window/";

// Entry i costs 10 * (i + 1) gems and gives i + 1 plants, so the third of them costs 30 and a
// label or count tells which entry it came from.
nlohmann::json Boosters(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"hardPrice", 10 * (i + 1)}, {"plantsCount", i + 1}});
    }
    return list;
}

class GalleryShopLayoutTest : public pbtest::EconomyTestRig {
protected:
    GalleryShopLayoutTest()
        : purchases(store, eng::SettingsStore::Main(),
                    Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>())
    {
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
        store.SetProducts({{"NoAds", "No ads", "$2.99"}});
        // The grants are bound before Start, so whatever the store reports from then on finds its
        // handler in place.
        Game::Offers::BindNoAdsGrants(purchases);
        purchases.Start();
        // Clicks made through the inspector travel as touches through the feed and the pointer
        // system, which asks the UI what was hit. A button that is covered or cannot be hit
        // therefore fails a test as it would fail a player.
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        // The switch answers true, so the collect button can pay within the click and no
        // advertisement has to be played or scripted.
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        // Level 11 is past the 10 that one test sets for the no-ads block, and short of the 12 and
        // the 20 that others use to keep views hidden.
        player().SetUserLevel(11);
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // Setup is given a pointer to this list, so it is static and outlives the fixture. If the
        // texts cannot be read from the json, value_or keeps what an earlier test loaded.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    ~GalleryShopLayoutTest() override
    {
        // Null in the tests that never call Open. Where a page was made, its controller is shut
        // down first, while the objects it works on are still in the world.
        if (layouts) {
            layouts->ControllerDestroy();
        }
        eng::World::Main().Clear();
        // The tween manager serves the whole process, so a tween cut off by the end of a test
        // would otherwise run on into the next.
        eng::TweenManager::Main().KillAll();
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        // The feed and the pointer system are members, so the inspector has to let go of them
        // before they are destroyed.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        eng::Clock::SetCurrent(nullptr);
        Core::I18n::Localization::Reset();
    }
    // The configuration, then the page made on a canvas and opened.
    void Open(nlohmann::json config)
    {
        // Comes first, so the page is built from this configuration and not from the one before
        // it.
        UseConfig(config);
        // The persistent object that carries the free-coins cooldown.
        eng::World::Main().CreateObject("AppController");
        eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "GreenhouseMenu");
        canvas.AddComponent<eng::Canvas>();
        GalleryShopLayout::Create(canvas);
        layouts = std::make_unique<Core::Menu::MenuLayoutController>();
        layouts->ControllerInit();
        shop = layouts->CreateLayout<GalleryShopLayout>(canvas.transform(), GalleryShopLayout::kLayoutName);
        // Creating the layout does not open it; this event does, and the 0.6 s after it let the
        // opening run before a test looks or clicks.
        LayoutEvents::SendSetLayoutActiveEvent(GalleryShopLayout::kLayoutName, true);
        Seconds(0.6);
    }
    // Runs the engine at 30 frames a second: 0.1 s is 3 frames and 0.6 s is 18. The cast cuts off
    // fractions, so less than a thirtieth of a second runs nothing. The manual clock does not move
    // here, so times read from it stand still.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    // False both when the element is not found and when the click is not delivered, so tests
    // assert on it before they check what the click did.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    // A row that is hidden and one that was never made both read as not shown.
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        // A missing element gives a text no label has, so the comparison fails with a readable
        // message instead of a crash.
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }

    eng::ManualClock clock;
    // Declared before the purchases, which take the store in their constructor; members are built
    // in this order and destroyed in the reverse one.
    Platform::Store::SandboxStore store;
    Game::Offers::StorePurchases purchases;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    std::unique_ptr<Core::Menu::MenuLayoutController> layouts;
    GalleryShopLayout* shop = nullptr;
};

// Five entries are configured and three packs appear. Pack2 carries the price 30, the third
// entry's, so the list is cut at its end and not reordered.
TEST_F(GalleryShopLayoutTest, AtMostThreeBoosterPacksInConfigurationOrderAndNoneHidesTheirRow)
{
    Open({{"hardCurrencyShopConfig",
           {{"softBlocks", {{{"softReward", 100}, {"hardPrice", 1}, {"inAppId", 0}}}},
            {"boostPlantsBlocks", Boosters(5)}}}});
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(TextOf(std::string(kWindow) + "BoostPlants/Packs/Pack0/Count"), "x1");
    EXPECT_EQ(TextOf(std::string(kWindow) + "BoostPlants/Packs/Pack2/BuyButton/Label"), "30");
    EXPECT_FALSE(Shown(std::string(kWindow) + "BoostPlants/Packs/Pack3"));

    // A pack needs more gems than its price: 10 gems do not buy the first.
    player().AddHardCurrency(10, "test");
    // The click itself succeeds although nothing is bought: the button stays pressable and the
    // page answers with the notice.
    ASSERT_TRUE(Click(std::string(kWindow) + "BoostPlants/Packs/Pack0/BuyButton"));
    EXPECT_EQ(player().HardCurrency(), 10);
    EXPECT_TRUE(plants->boosters.empty());
    EXPECT_TRUE(Shown(std::string(kWindow) + "Notice"));
    player().AddHardCurrency(1, "test");
    ASSERT_TRUE(Click(std::string(kWindow) + "BoostPlants/Packs/Pack0/BuyButton"));
    // 11 gems less the price of 10.
    EXPECT_EQ(player().HardCurrency(), 1);
    EXPECT_EQ(plants->boosters, std::vector<int>{1});
}

TEST_F(GalleryShopLayoutTest, NoBoosterEntriesHideTheRowAndEarlyLevelsHideTheDeals)
{
    Open({{"hardCurrencyShopConfig",
           {{"softBlocks", {{{"softReward", 100}, {"hardPrice", 1}, {"inAppId", 0}}}},
            {"boostPlantsBlocks", nlohmann::json::array()},
            {"dailyDealsFromLevel", 20}}}});
    EXPECT_FALSE(Shown(std::string(kWindow) + "BoostPlants"));
    EXPECT_FALSE(Shown(std::string(kWindow) + "DailyDeals"));
    // The refresh text counts all the same (a fresh draw lasts twelve hours).
    EXPECT_EQ(TextOf(std::string(kWindow) + "RefreshesIn"), "New deals in 12h 0m");
}

TEST_F(GalleryShopLayoutTest, ADealForCoinsTakesItsPriceAndShowsSold)
{
    const nlohmann::json deal = {{"type", 1}, {"rewardContent", 300}, {"currency", 1}, {"price", 250}};
    Open({{"hardCurrencyShopConfig",
           {{"softBlocks", {{{"softReward", 100}, {"hardPrice", 1}, {"inAppId", 0}}}},
            {"dailyDealsPool", {deal}}}}});
    const double before = player().SoftCurrency();
    ASSERT_TRUE(Click(std::string(kWindow) + "DailyDeals/Deals/Deal0/BuyButton"));
    // Price and reward are both coins, so the balance ends 50 higher. The two amounts differ so
    // that a missing charge or a missing reward would show.
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before - 250 + 300);
    // Gives the page a few frames to swap the button for the sold mark.
    Seconds(0.1);
    EXPECT_TRUE(Shown(std::string(kWindow) + "DailyDeals/Deals/Deal0/Sold"));
    EXPECT_FALSE(Shown(std::string(kWindow) + "DailyDeals/Deals/Deal0/BuyButton"));
    EXPECT_FALSE(Shown(std::string(kWindow) + "DailyDeals/Deals/Deal1"))
        << "a pool of one kind draws one deal";
}

TEST_F(GalleryShopLayoutTest, FreeCoinsPayOncePerCooldown)
{
    // An empty overlay leaves the defaults, which pay the 1000 coins expected below.
    Open(nlohmann::json::object());
    const double before = player().SoftCurrency();
    // The first claim of a player who never claimed is ready at once.
    ASSERT_TRUE(Click(std::string(kWindow) + "FreeCoins/CollectButton"));
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before + 1000);
    Seconds(0.2);
    // Six frames take 0.2 s off the 300, and the 299.8 left is shown in whole seconds, rounded
    // down.
    EXPECT_EQ(TextOf(std::string(kWindow) + "FreeCoins/Timer"), "4m 59s");
    // Called directly instead of through the button, so the refusal has to come from the claim and
    // not from a button that cannot be pressed.
    shop->ClaimFreeCoins();
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before + 1000) << "nothing during the cooldown";
}

TEST_F(GalleryShopLayoutTest, TheNoAdsBlockSellsThroughTheStoreAndThenStaysHidden)
{
    Open({{"noAdsOfferConfig", {{"levelToShowFirstOne", 10}, {"offerProductId", "NoAds"}}}});
    const std::string block = std::string(kWindow) + "NoAdsBlock";
    ASSERT_TRUE(Shown(block));
    Seconds(0.1);
    EXPECT_EQ(TextOf(block + "/BuyButton/Label"), "$2.99");
    // The answer has to be scripted before the click, because the click starts the purchase that
    // uses it.
    store.Script(ScriptedAnswer::Approve);
    ASSERT_TRUE(Click(block + "/BuyButton"));
    Seconds(0.2);
    EXPECT_TRUE(Game::Offers::NoAdsOwned());
    EXPECT_FALSE(Shown(block));
    // Closing and opening again makes the page decide anew what to show, so this tells a block
    // that is kept hidden by ownership from one that was merely switched off after the sale.
    LayoutEvents::SendSetLayoutActiveEvent(GalleryShopLayout::kLayoutName, false);
    Seconds(0.6);
    LayoutEvents::SendSetLayoutActiveEvent(GalleryShopLayout::kLayoutName, true);
    Seconds(0.6);
    EXPECT_FALSE(Shown(block));
}

// No page is opened: visibility is asked of the function directly. The level is inclusive, with 11
// too low for a setting of 12 and 12 enough.
TEST_F(GalleryShopLayoutTest, TheNoAdsViewsWaitForTheirLevel)
{
    UseConfig({{"noAdsOfferConfig", {{"levelToShowFirstOne", 12}, {"offerProductId", "NoAds"}}}});
    EXPECT_FALSE(Game::Offers::NoAdsViewsVisible());
    player().SetUserLevel(12);
    EXPECT_TRUE(Game::Offers::NoAdsViewsVisible());
    UseConfig(nlohmann::json::object());
    EXPECT_FALSE(Game::Offers::NoAdsViewsVisible()) << "no offer section: no no-ads views";
}

// A candidate for the offer slot with a given priority.
struct Candidate : Game::Offers::OfferButtonController {
    ENG_COMPONENT(Candidate)
    void Init() override { ++inits; }
    bool IsGridTypeSupported(Game::Offers::GridType) const override { return supported; }
    void Hide() override {}
    void Show() override { ++shows; }
    void Destroy() override {}
    // Fixed by the test. A negative value takes the candidate out of the choice, while 0 still
    // counts.
    int EvalCurrentPriority() const override { return priority; }
    int priority = -1;
    bool supported = true;
    int inits = 0;
    int shows = 0;
};

TEST_F(GalleryShopLayoutTest, TheOfferSlotShowsTheFirstOfTheMostUrgentCandidates)
{
    eng::SceneObject& slot = eng::CreateUiObject(eng::World::Main(), "Slot");
    auto& group = slot.AddComponent<Game::Offers::OfferGroupController>();
    struct Setup {
        std::vector<int> priorities;
        std::vector<bool> supported;
        // Index of the candidate that should be shown, or -1 when none should.
        int expected;
    };
    // In the first setup two candidates share 500 and the earlier one, index 1, wins. In the
    // second nobody wants the slot. In the third the 900 does not support the grid, so the 0
    // beside it is shown.
    const Setup setups[] = {
        {{-1, 500, 500}, {true, true, true}, 1}, {{-1, -1}, {true, true}, -1}, {{900, 0}, {false, true}, 1}};
    for (const Setup& s : setups) {
        std::vector<Candidate*> candidates;
        // The slot is shared by the setups, so candidates of the one before must leave the list or
        // they would compete again.
        group.buttonControllers.clear();
        for (std::size_t i = 0; i < s.priorities.size(); ++i) {
            auto& c =
                eng::CreateUiObject(eng::World::Main(), "C", &slot.transform()).AddComponent<Candidate>();
            c.priority = s.priorities[i];
            c.supported = s.supported[i];
            candidates.push_back(&c);
            group.buttonControllers.emplace_back(&c);
        }
        group.Init();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // Every candidate is initialised once, including those that are unsupported or have no
            // wish to be shown; only the chosen one gets Show.
            EXPECT_EQ(candidates[i]->inits, 1);
            EXPECT_EQ(candidates[i]->shows, static_cast<int>(i) == s.expected ? 1 : 0) << i;
        }
        if (s.expected < 0) {
            EXPECT_EQ(group.FindMostActualController(), nullptr);
        }
    }

    // The free-coins button: from enableFreeCoinsFromLevel on, and never with the new shops.
    auto& freeCoins = Game::Offers::FreeCoinsButtonController::Build(slot);
    struct Case {
        int userLevel;
        bool newShop;
        int priority;
    };
    // With the setting at 5, user level 3 gives -1 and level 4 already gives 500, so the button
    // starts one below the configured number. Level 9 is well past that, which leaves
    // newHardShopEnabled as the reason for its -1.
    for (const Case& c : {Case{3, false, -1}, Case{4, false, 500}, Case{9, true, -1}}) {
        UseConfig({{"enableFreeCoinsFromLevel", 5}, {"newHardShopEnabled", c.newShop}});
        player().SetUserLevel(c.userLevel);
        EXPECT_EQ(freeCoins.EvalCurrentPriority(), c.priority) << c.userLevel;
    }
}

}  // namespace
