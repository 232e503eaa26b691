// The no-ads windows in the gameplay scene's menu, driven through the pointer
// path: when the question follows a level, buying through the sandbox store
// (only an approved purchase grants), and the offer with two prizes with its
// time left, closing itself once its window is over.
#include "EconomyTestRig.h"

#include "game/economy/NoAdsData.h"
#include "game/economy/NoAdsWindow.h"
#include "game/economy/StorePurchases.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/SaveDataContainer.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "platform/store/SandboxStore.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Random.h"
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

#include <filesystem>
#include <fstream>

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::MainMenu::LevelType;
using Platform::Store::ScriptedAnswer;

// Runs the menu on simulated frames, clicks its elements by path and lets a scripted store answer
// the purchases. The fixture connects config, products, grants, input and texts in its
// constructor; Open then builds the screens on first use, and layout events tell the tests which
// windows have closed. Two kinds of time are kept apart: Seconds runs frames, while the offer's
// hours follow a manual clock that moves only when a test advances it. Much of the state is
// global, so the destructor puts it back for the next test.
constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

class NoAdsWindowTest : public pbtest::EconomyTestRig {
protected:
    NoAdsWindowTest()
        : purchases(store, eng::SettingsStore::Main(),
                    Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>())
    {
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        eng::Random::InitState(3);
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
        UseConfig({{"showNoAdsQuestionAfterLevel", 8},
                   {"noAdsOfferConfig",
                    {{"levelToShowFirstOne", 3},
                     {"offerProductId", "NoAds"},
                     {"offerWithRewardsFromLevel", 5},
                     {"offerWithRewardsProductId", "NoAdsWithRewards"},
                     {"rewards",
                      {{{"Key", 0}, {"Value", "3000"}},
                       {{"Key", 1}, {"Value", "40"}},
                       {{"Key", 5}, {"Value", "2"}}}}}}});
        store.SetProducts({{"NoAds", "No ads", "$2.99"}, {"NoAdsWithRewards", "No ads and gifts", "$4.99"}});
        // Grants are bound before Start, so no purchase can come through without its grant in
        // place.
        Game::Offers::BindNoAdsGrants(purchases);
        purchases.Start();
        pointers.SetUiHitTester(&ui);
        // Clicks made through the inspector now travel through feed and pointers, with ui deciding
        // what lies under the pointer, so a covered or disabled button is not bypassed by calling
        // its handler directly.
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // Static because Setup is given its address, so the texts outlive each fixture.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        // If the array cannot be read, value_or leaves the texts as they were, which is empty in
        // the first test that runs.
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
        // Only closings are recorded, in the order they happen; openings are ignored. Tests can
        // therefore compare the whole list and also catch a window that closes twice.
        m_layouts = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if (!active) {
                closed.emplace_back(name);
            }
        });
        // Level 6 satisfies the offer's level setting of 5; tests that depend on another level set
        // it themselves.
        player().SetUserLevel(6);
    }
    ~NoAdsWindowTest() override
    {
        // Unsubscribed first, so layouts that close during the teardown below no longer call into
        // this fixture.
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        if (module) {
            // The module is destroyed while its screens still exist; the world is cleared only
            // afterwards.
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // These hook tables are global. Emptying them keeps callbacks set during this test from
        // running in the next one.
        Game::MainMenu::GameplayScreenMakers::Current() = {};
        Game::GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        Game::MainMenu::LevelFlowHooks::Current() = {};
        // The inspector holds the addresses of feed and pointers, which are members, so it has to
        // let go of them before they are destroyed.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Core::I18n::Localization::Reset();
        eng::Clock::SetCurrent(nullptr);
    }
    void Open(std::string_view layout)
    {
        // Screens are built once per test, and before ModuleInit, so the module finds them in the
        // world. A later Open only sends the event.
        if (!module) {
            Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
            module = std::make_unique<Game::MainMenu::MainMenuModule>();
            module->ModuleInit();
        }
        LayoutEvents::SendSetLayoutActiveEvent(layout, true);
        // 0.6 s is 18 frames, which gives the opening time to finish before a test clicks.
        Seconds(0.6);
    }
    // Runs whole frames at 30 per second and drops any fraction: 0.2 s is 6 frames and 1.1 s is
    // 33. The manual clock does not move here.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    // A missing element gives false just as a failed click does, so asserting on the result covers
    // both.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    // A missing element yields "(none)", so a wrong path shows up as a readable mismatch and not
    // as a crash.
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    bool Owned() const { return Game::Offers::NoAdsOwned(); }

    eng::ManualClock clock;
    // Declared before purchases, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    Platform::Store::SandboxStore store;
    Game::Offers::StorePurchases purchases;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
    std::vector<std::string> closed;

private:
    std::uint64_t m_layouts = 0;
};

TEST_F(NoAdsWindowTest, TheQuestionFollowsOnlyTheConfiguredNormalLevelWhileNoAdsIsNotOwned)
{
    struct Case {
        int userLevel;
        LevelType type;
        bool expected;
    };
    // The setting is 8 and the matching user level is 7, so the question comes when the user level
    // plus one equals the setting. Levels 6 and 8 miss it on either side, and at level 7 the other
    // level types are refused.
    const Case cases[] = {{7, LevelType::Normal, true},  {6, LevelType::Normal, false},
                          {8, LevelType::Normal, false}, {7, LevelType::Bonus, false},
                          {7, LevelType::Riddle, false}, {7, LevelType::DailyChallenge, false}};
    for (const Case& c : cases) {
        player().SetUserLevel(c.userLevel);
        // The type is copied into the callback, because the callback stays installed after this
        // turn of the loop.
        Game::MainMenu::LevelFlowHooks::Current().currentLevelType = [type = c.type] { return type; };
        EXPECT_EQ(Game::GameProcess::RewardedLayoutsQueue::CurrentTests().shouldShowNoAdsQuestion(),
                  c.expected)
            << c.userLevel << " " << static_cast<int>(c.type);
    }
    // Back to the one combination that gave true above, so ownership alone explains the false that
    // follows.
    player().SetUserLevel(7);
    Game::MainMenu::LevelFlowHooks::Current().currentLevelType = [] { return LevelType::Normal; };
    ASSERT_TRUE(Game::Offers::GrantNoAds());
    EXPECT_FALSE(Game::Offers::ShouldShowNoAdsQuestion());
}

TEST_F(NoAdsWindowTest, BuyingInTheQuestionGrantsOnlyAnApprovedPurchaseAndThenCloses)
{
    Open("NoAdsQuestionLayout");
    const std::string window = "MainMenu/NoAdsQuestionLayout/Window/";
    EXPECT_EQ(TextOf(window + "BuyButton/Label"), "$2.99");
    // The answer is scripted before the click; the frames run afterwards give it time to arrive.
    store.Script(ScriptedAnswer::Decline);
    ASSERT_TRUE(Click(window + "BuyButton"));
    Seconds(0.2);
    EXPECT_FALSE(Owned());
    EXPECT_TRUE(closed.empty()) << "a declined purchase leaves the window open";

    store.Script(ScriptedAnswer::Approve);
    ASSERT_TRUE(Click(window + "BuyButton"));
    Seconds(0.2);
    EXPECT_TRUE(Owned());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NoAdsPurchased", 0), 1);
    EXPECT_EQ(closed, std::vector<std::string>{"NoAdsQuestionLayout"});
}

TEST_F(NoAdsWindowTest, TheOfferWithPrizesShowsItsDrawAndTimeAndClosesWhenItsWindowEnds)
{
    // As with the question, the user level is one below the level meant: 4 satisfies a setting of
    // 5.
    player().SetUserLevel(4);  // the offer opens from level 5
    auto* offer =
        Core::Modules::DataModule()->GetAs<Game::Data::NoAdsWithRewardsData>(Record::NoAdsWithRewardsData);
    ASSERT_TRUE(offer->IsOfferActive());
    const auto drawn = offer->GetRewardsForOffer();
    ASSERT_EQ(drawn.size(), 2u);
    Open("NoAdsWithRewardsLayout");
    const std::string window = "MainMenu/NoAdsWithRewardsLayout/Window/";
    int blocks = 0;
    // One block for each configured kind of prize. Find gives null for a kind that is not shown,
    // so each comparison adds 0 or 1, and the sum is 2 for any pair drawn.
    for (const char* block : {"BlockSoft", "BlockHard", "BlockBoosterPlant"}) {
        blocks += eng::UiInspector::Find(window + "RewardsGroup/" + block) != nullptr;
    }
    EXPECT_EQ(blocks, 2) << "the two drawn prizes";
    // The test clock stands still: the whole window is left.
    EXPECT_EQ(TextOf(window + "Timer"), "Ends in 24h 0m");

    // Buying grants no-ads and exactly the two prizes shown.
    store.Script(ScriptedAnswer::Approve);
    ASSERT_TRUE(Click(window + "BuyButton"));
    Seconds(0.2);
    EXPECT_TRUE(Owned());
    // Each prize adds one entry to one of these three lists, so the total is 2 whichever pair was
    // drawn.
    EXPECT_EQ(softIncome.size() + hardIncome.size() + plants->boosters.size(), 2u);
    EXPECT_EQ(closed, std::vector<std::string>{"NoAdsWithRewardsLayout"});
    // A second purchase of the same offer gives nothing more.
    EXPECT_TRUE(Game::Offers::GrantNoAdsWithRewards());
    EXPECT_EQ(softIncome.size() + hardIncome.size() + plants->boosters.size(), 2u);
}

TEST_F(NoAdsWindowTest, TheOfferWindowClosesItselfOnceItsHoursAreOver)
{
    auto* offer =
        Core::Modules::DataModule()->GetAs<Game::Data::NoAdsWithRewardsData>(Record::NoAdsWithRewardsData);
    ASSERT_TRUE(offer->IsOfferActive());
    Open("NoAdsWithRewardsLayout");
    // 23:59:58 into a 24 h window leaves 2 s. The frames run next let the label refresh but do not
    // use up those seconds.
    clock.Advance(std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(58));
    Seconds(1.1);
    EXPECT_EQ(TextOf("MainMenu/NoAdsWithRewardsLayout/Window/Timer"), "Ends in 2s");
    EXPECT_TRUE(closed.empty());
    // Three more seconds pass the end by one. The window closes with no click, once frames have
    // run.
    clock.Advance(std::chrono::seconds(3));
    Seconds(1.1);
    EXPECT_EQ(closed, std::vector<std::string>{"NoAdsWithRewardsLayout"});
}

}  // namespace
