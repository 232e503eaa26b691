// The daily challenge's screens in the gameplay scene's menu, driven through
// the pointer path: the calendar's pages, locked days, selection and play
// buttons; the chests handed to the chest screen and paid once; the HUD's
// calendar button and its dot; the win panel of a challenge day.
#include "EventsTestSupport.h"

#include "game/events/DailyChallengeData.h"
#include "game/events/DailyChallengeScreens.h"
#include "game/events/EventsArea.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedAdsGate.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

namespace Game::Data::Testing {
namespace {

using Events::LayoutEvents::LayoutEvents;
using Offers::OfferRewardType;

// Paths for UiInspector, from the MainMenu root down. The first two end in a slash because names
// are appended; the third is itself the button.
const std::string kCalendar = "MainMenu/DailyChallengeLayout/Window/";
const std::string kChest = "MainMenu/DailyChallengeRewardLayout/Window/";
const std::string kHudButton = "MainMenu/GameActiveHudLayout/WidgetStrip/DailyChallengeWidget";

// Stands in for the gameplay scene around the daily challenge. SetUp makes the config, the record
// and the hooks but no screens; Build or the first OpenCalendar makes those, so a test can put
// days into the record before a screen reads them. The game's own level flow is replaced by hooks
// that note what the win panel asks for.
class DailyChallengeScreensTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        // Saturday 14 March 2026 at noon, in UTC.
        SetUtc(2026, 3, 14);
        config = std::make_shared<Config::LumenoConfig>();
        // Only January is listed, with chests at 2 and 4 days. March and February are generated
        // from it, which is why both show these chests and have no named levels. The second chest
        // holds two prizes of key 1, 5 and 3, for the check that they are summed.
        config->dailyChallengeData.value =
            nlohmann::json::parse(R"({"months":[{"monthNumber":1,"dayLevels":[],
            "chests":[{"daysToGet":2,"rewards":[{"Key":0,"Value":"300"}]},
                      {"daysToGet":4,"rewards":[{"Key":1,"Value":"5"},{"Key":1,"Value":"3"}]}]}]})");
        config->dailyChallengeEnableFromLevel = 0;
        config->dailyChallengeReplayForRewarded = true;
        config->dailyChallengeAutoGenerateMissingMonths = true;
        config->enableDailyChallengeInterstitials = false;
        Config::LumenoConfig::SetCurrent(config);
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        record = data.GetAs<DailyChallengeData>(DataModule::Record::DailyChallengeData);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        auto& flow = MainMenu::LevelFlowHooks::Current();
        // Reads the field at each call, so a test can change levelType and load a map again.
        flow.currentLevelType = [this] { return levelType; };
        flow.challengeLevelMonth = [] { return 3; };
        flow.challengeLevelDay = [] { return 5; };
        // Takes the place of the game's step after a win: it notes the flag and marks 5 March as
        // won, the day the two hooks above name.
        flow.incrementCurrentAndUserLevel = [this](bool noAnalytics) {
            increments.push_back(noAnalytics);
            record->ChallengeDayCompleted(3, 5, true);
        };
        flow.sendPlayNextLevel = [this] { ++nextLevels; };
        // done carries the flow on to the next level, so the hook calls it at once and the test
        // can check both right after the click.
        flow.showInterstitial = [this](std::string_view placement, std::function<void()> done) {
            interstitials.emplace_back(placement);
            done();
        };
    }
    void TearDown() override
    {
        // The module goes before the world its screens live in. The level flow hooks hold this
        // fixture and, like the other process-wide registries, are emptied below, or a later test
        // could call into a destroyed object.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        MainMenu::GameplayScreenMakers::Current() = {};
        MainMenu::HudRecordHooks::Current() = {};
        MainMenu::LevelFlowHooks::Current() = {};
        GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
        EventsTest::TearDown();
    }
    void Build()
    {
        MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<MainMenu::MainMenuModule>();
        module->ModuleInit();
    }
    void OpenCalendar()
    {
        if (!module) {
            Build();
        }
        LayoutEvents::SendSetLayoutActiveEvent(DailyChallengeLayout::kLayoutName, true);
        Seconds(0.5);
    }
    void CloseCalendar()
    {
        LayoutEvents::SendSetLayoutActiveEvent(DailyChallengeLayout::kLayoutName, false);
        Seconds(0.5);
    }
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    // Looks through the scene tree, not the inspector, so it also reaches the calendar while it is
    // closed. The menu has to be built already, since MainMenu is not checked for null.
    DailyChallengeLayout* Calendar() const
    {
        eng::Transform* root = eng::World::Main().Find("MainMenu")->transform().Find("DailyChallengeLayout");
        return root != nullptr ? root->gameObject().GetComponent<DailyChallengeLayout>() : nullptr;
    }
    // Counts the empty cells put before day 1. The grid path starts below MainMenu, unlike the
    // kCalendar paths, and has to exist.
    static int Placeholders(const std::string& grid)
    {
        int count = 0;
        for (eng::Transform* child :
             eng::World::Main().Find("MainMenu")->transform().Find(grid)->children()) {
            count += child->gameObject().name() == "Placeholder" ? 1 : 0;
        }
        return count;
    }
    // Takes the chest the calendar hands over, opens it and claims it.
    void ClaimHandedChest()
    {
        // Time for the calendar to hand the chest over, then two seconds more before the button is
        // pressed. An ASSERT here ends only this helper, not the test, so the caller checks the
        // payment afterwards.
        Seconds(4.6);
        ASSERT_TRUE(Shown(kChest + "OpenButton"));
        Seconds(2.0);
        ASSERT_TRUE(Click(kChest + "OpenButton"));
        Seconds(0.2);
        ASSERT_TRUE(Click(kChest + "ClaimButton"));
        Seconds(1.0);
    }

    // Shared with LumenoConfig, so a flag changed here reaches the screens without setting it
    // current again.
    std::shared_ptr<Config::LumenoConfig> config;
    PaidRewards paid;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    DataModule data;
    DailyChallengeData* record = nullptr;
    std::unique_ptr<MainMenu::MainMenuModule> module;
    MainMenu::LevelType levelType = MainMenu::LevelType::Normal;
    std::vector<bool> increments;
    std::vector<std::string> interstitials;
    int nextLevels = 0;
};

TEST_F(DailyChallengeScreensTest, TheCalendarLocksLaterDaysAndAsksAnAdOnlyForEarlierDaysNeverStarted)
{
    ASSERT_NE(record, nullptr);
    record->SetDayCompleted(3, 3);
    record->SetDayCompleted(3, 14);
    record->GetLevelIndexForAnalytics(true, 6);  // day 6 was started and lost
    // The two won days reach the chest at 2, so without this the opening would turn to handing it
    // over.
    record->SetRewardsClaimed(true, 2);          // no chest hand-over in the way
    OpenCalendar();
    DailyChallengeLayout* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(Shown(kCalendar + "PageCurrent/CalendarGrid/Day31"));
    EXPECT_FALSE(Shown(kCalendar + "PagePrev"));
    // Today is won, so the latest open day before it is selected.
    EXPECT_EQ(calendar->selectedDay(true), 13);
    EXPECT_EQ(calendar->Day(true, 15)->state(), DailyChallengeCalendarDay::State::Locked);
    EXPECT_EQ(calendar->Day(true, 14)->state(), DailyChallengeCalendarDay::State::Completed);
    EXPECT_EQ(calendar->Day(true, 13)->state(), DailyChallengeCalendarDay::State::Normal);

    // selectable says whether the tap moves the selection to that day; play and rewarded are the
    // buttons for the day selected afterwards.
    struct Case {
        int day;
        bool selectable;
        bool play;
        bool rewarded;
    };
    // The rows depend on their order. Days 20 and 3 refuse the tap, so the play button they expect
    // belongs to day 6, picked by the row before them.
    const Case cases[] = {
        {13, true, false, true},   // never started: for an advertisement
        {6, true, true, false},    // started and lost: free
        {20, false, true, false},  // locked: the selection stays on day 6
        {3, false, true, false},   // won days cannot be picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        Click(kCalendar + "PageCurrent/CalendarGrid/Day" + std::to_string(c.day));
        Seconds(0.1);
        EXPECT_EQ(calendar->selectedDay(true) == c.day, c.selectable);
        EXPECT_EQ(Shown(kCalendar + "Buttons/PlayButton"), c.play);
        EXPECT_EQ(Shown(kCalendar + "Buttons/RewardedPlayButton"), c.rewarded);
    }
    CloseCalendar();

    // Without the advertisement rule every open day is free; a won selected day shows neither button.
    config->dailyChallengeReplayForRewarded = false;
    // With 13 and 14 won, 12 is the latest open day. Day 6 is won as well, so no started day is
    // left to explain a free play button.
    record->SetDayCompleted(3, 13);
    record->SetDayCompleted(3, 6);
    OpenCalendar();
    EXPECT_EQ(calendar->selectedDay(true), 12);
    EXPECT_TRUE(Shown(kCalendar + "Buttons/PlayButton"));
    ASSERT_TRUE(Click(kCalendar + "PageCurrent/CalendarGrid/Day1"));
    EXPECT_TRUE(Shown(kCalendar + "Buttons/PlayButton"));
    EXPECT_FALSE(Shown(kCalendar + "Buttons/RewardedPlayButton"));
}

TEST_F(DailyChallengeScreensTest, PagesStartTheWeekOnTheDevicesFirstDayAndShowThePreviousMonthFully)
{
    // March 2026 starts on a Sunday, June 2026 on a Monday.
    EXPECT_EQ(StartOfMonthWeekday(std::chrono::year{2026} / 3, true), 0);
    // The bool says whether weeks start on Sunday, and the result is the column of the 1st. A
    // Sunday is column 0 then, but column 6 when weeks start on Monday.
    EXPECT_EQ(StartOfMonthWeekday(std::chrono::year{2026} / 3, false), 6);
    EXPECT_EQ(StartOfMonthWeekday(std::chrono::year{2026} / 6, true), 1);
    EXPECT_EQ(StartOfMonthWeekday(std::chrono::year{2026} / 6, false), 0);

    OpenCalendar();
    // Weeks start on Monday here, so 1 March, a Sunday, has six empty cells before it.
    EXPECT_EQ(Placeholders("DailyChallengeLayout/Window/PageCurrent/CalendarGrid"), 6);
    ASSERT_TRUE(Click(kCalendar + "Header/PrevButton"));
    Seconds(0.1);
    // February 2026: 28 days, none locked, the last one selected.
    EXPECT_TRUE(Shown(kCalendar + "PagePrev/CalendarGrid/Day28"));
    EXPECT_FALSE(Shown(kCalendar + "PagePrev/CalendarGrid/Day29"));
    EXPECT_EQ(Calendar()->selectedDay(false), 28);
    EXPECT_EQ(Calendar()->Day(false, 28)->state(), DailyChallengeCalendarDay::State::Normal);
    EXPECT_EQ(eng::UiInspector::Find(kCalendar + "PagePrev/MonthTitle")
                  ->gameObject()
                  .GetComponent<eng::Text>()
                  ->text,
              "February");
    CloseCalendar();

    // Set while the calendar is closed; the next opening lays out the grid with it, and the six
    // empty cells are gone.
    Calendar()->weekStartsOnSunday = true;
    OpenCalendar();
    EXPECT_EQ(Placeholders("DailyChallengeLayout/Window/PageCurrent/CalendarGrid"), 0);
    EXPECT_EQ(Calendar()->currentMonthSelected(), true);
}

TEST_F(DailyChallengeScreensTest, TheProgressBarShowsTheShareOfTheLastChestsDaysWithAVisibleMinimum)
{
    OpenCalendar();
    auto* bar = eng::UiInspector::Find(kCalendar + "PageCurrent/DaysProgress")
                    ->gameObject()
                    .GetComponent<DailyChallengeDaysProgress>();
    ASSERT_NE(bar, nullptr);
    bar->progressInitialWidth = 300.0f;
    struct Case {
        int done;
        int required;
        float width;
        const char* label;
    };
    // One day of 20 would be 15 wide and is raised to 30, while no days stay at 0. 25 of 20 is
    // capped at the full bar, and 0 required days reads as a full 1/1.
    const Case cases[] = {{0, 20, 0.0f, "0/20"},
                          {1, 20, 30.0f, "1/20"},
                          {10, 20, 150.0f, "10/20"},
                          {25, 20, 300.0f, "20/20"},
                          {3, 0, 300.0f, "1/1"}};
    for (const Case& c : cases) {
        bar->SetProgress(c.done, c.required, false);
        EXPECT_FLOAT_EQ(bar->FillWidth(), c.width) << c.done << "/" << c.required;
        EXPECT_EQ(bar->daysProgressText->text, c.label);
    }
    // Growing after a win: the old width stays for two seconds, then the bar reaches the new one.
    bar->SetProgress(10, 20, true);
    // 135 is 9 of 20 days, the bar as it stood before the latest win.
    EXPECT_FLOAT_EQ(bar->FillWidth(), 135.0f);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(bar->FillWidth(), 135.0f);
    Seconds(2.0);
    EXPECT_FLOAT_EQ(bar->FillWidth(), 150.0f);
}

TEST_F(DailyChallengeScreensTest, ChestsAreHandedOverOnePerOpeningThePreviousMonthFirstAndPaidOnce)
{
    // February reaches its chest at 2 days and March both of its own, at 2 and 4. That makes three
    // chests, and it takes three openings to hand them over.
    for (const int day : {1, 2}) {
        record->SetDayCompleted(2, day);
    }
    for (const int day : {1, 2, 3, 4}) {
        record->SetDayCompleted(3, day);
    }
    OpenCalendar();
    // The previous month's chest comes first, on its own page.
    EXPECT_TRUE(Shown(kCalendar + "PagePrev"));
    // The calendar cannot be closed by its button while a chest is on its way.
    EXPECT_FALSE(Shown(kCalendar + "Header/CloseButton"));
    ClaimHandedChest();
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].rewards, std::vector<Offers::RewardData>{Coins(300)});
    EXPECT_EQ(paid.payments[0].source, "daily_challenge");
    EXPECT_EQ(paid.payments[0].income, Analytics::SoftIncomeType::INCOME_DAILY_CHALLENGE_MONTHLY);
    EXPECT_EQ(record->GetRewardsClaimed(false), 1);
    EXPECT_EQ(record->GetRewardsClaimed(true), 0);
    Seconds(2.0);
    EXPECT_TRUE(Shown(kCalendar + "Header/CloseButton"));
    // The marker of the claimed chest shows it claimed.
    EXPECT_TRUE(Shown(kCalendar + "PagePrev/DaysProgress/RewardTooltips/RewardTooltip0/IconClaimed"));
    // Two won days do not reach the second chest at 4, so its marker still shows the day number.
    EXPECT_TRUE(Shown(kCalendar + "PagePrev/DaysProgress/RewardTooltips/RewardTooltip1/DayNumberText"));
    ASSERT_TRUE(Click(kCalendar + "Header/CloseButton"));
    Seconds(0.5);

    OpenCalendar();
    EXPECT_TRUE(Shown(kCalendar + "PageCurrent"));
    ClaimHandedChest();
    ASSERT_EQ(paid.payments.size(), 2u);
    EXPECT_EQ(record->GetRewardsClaimed(true), 1);
    Seconds(2.0);
    CloseCalendar();

    // Two prizes of one kind show as one row with their sum, and both are paid.
    OpenCalendar();
    // The two waits of ClaimHandedChest in one, 4.6 and 2.0 seconds; the steps are written out
    // here to read the prize rows between opening and claiming.
    Seconds(6.6);
    ASSERT_TRUE(Click(kChest + "OpenButton"));
    Seconds(0.2);
    EXPECT_EQ(eng::UiInspector::Find(kChest + "RewardRoot/RewardHard/ValueText")
                  ->gameObject()
                  .GetComponent<eng::Text>()
                  ->text,
              "+8");
    EXPECT_FALSE(Shown(kChest + "RewardRoot/RewardCoins"));
    ASSERT_TRUE(Click(kChest + "ClaimButton"));
    ASSERT_EQ(paid.payments.size(), 3u);
    // Summing is only for show: the payment still carries the 5 and the 3 as two prizes.
    EXPECT_EQ(paid.payments[2].rewards.size(), 2u);
    EXPECT_EQ(record->GetRewardsClaimed(true), 2);
    // A second claim of the same chest pays nothing.
    Click(kChest + "ClaimButton");
    EXPECT_EQ(paid.payments.size(), 3u);
}

TEST_F(DailyChallengeScreensTest, TheHudButtonShowsOnNormalLevelsWithADotWhileTodayOrAChestWaits)
{
    Build();
    Seconds(1.5);
    MainMenu::GameActiveHudLayout* hud = module->GetActiveHudLayout();
    ASSERT_NE(hud, nullptr);
    // The HUD decides about the button when a map is loaded, so the test calls this again after
    // each change of level type or module.
    hud->OnMapLoaded();
    ASSERT_TRUE(Shown(kHudButton));
    EXPECT_TRUE(Shown(kHudButton + "/FloatingButtonNotification")) << "today is not won";

    record->SetDayCompleted(3, 14);
    ASSERT_TRUE(Click(kHudButton));
    Seconds(0.5);
    EXPECT_EQ(record->CountWindowOpened(), 1);
    EXPECT_TRUE(Shown(kCalendar + "PageCurrent"));
    CloseCalendar();
    // Closing the calendar makes the HUD look at the dot again; no map was loaded in between. One
    // won day does not reach the chest at 2.
    EXPECT_FALSE(Shown(kHudButton + "/FloatingButtonNotification")) << "today won, no chest";

    // The second won day reaches the first chest. The hide event of the chest screen is sent
    // without opening it, only to make the HUD look again.
    record->SetDayCompleted(3, 13);
    LayoutEvents::SendSetLayoutActiveEvent(DailyChallengeRewardLayout::kLayoutName, false);
    EXPECT_TRUE(Shown(kHudButton + "/FloatingButtonNotification")) << "a chest waits";

    // The first input of the level hides it.
    MainMenu::LevelFlow::PlayerInput().Send();
    EXPECT_FALSE(Shown(kHudButton));

    for (const MainMenu::LevelType type : {MainMenu::LevelType::Bonus, MainMenu::LevelType::DailyChallenge}) {
        levelType = type;
        hud->OnMapLoaded();
        EXPECT_FALSE(Shown(kHudButton));
    }
    levelType = MainMenu::LevelType::Normal;
    config->dailyChallengeEnableFromLevel = 50;
    EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
    DataModule fresh;
    fresh.ModuleInit();
    Core::Modules::SetDataModule(&fresh);
    hud->OnMapLoaded();
    EXPECT_FALSE(Shown(kHudButton)) << "below the level the challenge opens from";
    // fresh ends with this test body, so the fixture's module is put back before the pointer to it
    // goes stale.
    Core::Modules::SetDataModule(&data);
}

TEST_F(DailyChallengeScreensTest, AWonDayIsRecordedByTheWinPanelAndGreetedOnceByTheNextLevelsCalendar)
{
    Build();
    Seconds(1.5);
    levelType = MainMenu::LevelType::DailyChallenge;
    MainMenu::LevelFlowHooks::Current().showDailyChallengeWin();
    Seconds(0.7);
    const std::string panel = "MainMenu/DailyChallengeWinLayout/Window/";
    ASSERT_TRUE(Shown(panel + "NextButton"));
    EXPECT_EQ(eng::UiInspector::Find(panel + "LevelText")->gameObject().GetComponent<eng::Text>()->text,
              "MARCH 05");
    EXPECT_FALSE(record->IsDayCompleted(true, 5)) << "only the next button records the day";
    ASSERT_TRUE(Click(panel + "NextButton"));
    // The second tap must change nothing: one increment and one next level are counted below.
    Click(panel + "NextButton");
    EXPECT_EQ(increments, std::vector<bool>{true});
    EXPECT_EQ(nextLevels, 1);
    EXPECT_TRUE(interstitials.empty());
    EXPECT_TRUE(record->IsDayCompleted(true, 5));

    // The next normal level's HUD opens the calendar at once, which grows the won day in.
    levelType = MainMenu::LevelType::Normal;
    module->GetActiveHudLayout()->OnMapLoaded();
    Seconds(0.5);
    EXPECT_TRUE(Shown(kCalendar + "PageCurrent"));
    // Opening the calendar took the day, leaving -1. That is what keeps the next map load from
    // opening it again.
    EXPECT_EQ(record->JustCompletedDay(), -1);
    const eng::Transform* mark =
        &eng::UiInspector::Find(kCalendar + "PageCurrent/CalendarGrid/Day5/CompletedImage")->transform();
    // Half a second in, the mark is still under half its size; after 2.5 seconds more it has to be
    // full.
    EXPECT_LT(mark->localScale().x, 0.5f);
    Seconds(2.5);
    EXPECT_FLOAT_EQ(mark->localScale().x, 1.0f);
    CloseCalendar();
    module->GetActiveHudLayout()->OnMapLoaded();
    Seconds(0.5);
    EXPECT_FALSE(Shown(kCalendar + "PageCurrent")) << "greeted once";

    // With challenge interstitials on, the panel shows one before the next level.
    config->enableDailyChallengeInterstitials = true;
    MainMenu::LevelFlowHooks::Current().showDailyChallengeWin();
    Seconds(0.7);
    ASSERT_TRUE(Click(panel + "NextButton"));
    EXPECT_EQ(interstitials, std::vector<std::string>{"ad_interstitial_next_after_complete"});
    EXPECT_EQ(nextLevels, 2);
}

}  // namespace
}  // namespace Game::Data::Testing
