// The leaderboard's screens in the gameplay scene's menu, driven through the
// pointer path: the HUD button's cycle check that opens the intro, the stars
// counted, the board with the player's row and its place arrow, and after
// the end the results that pay a place once.
#include "EventsTestSupport.h"

#include "game/events/EventsArea.h"
#include "game/events/LeaderboardData.h"
#include "game/events/LeaderboardScreens.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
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
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

namespace Game::Data::Testing {
namespace {

using Events::LayoutEvents::LayoutEvents;

// Paths of scene objects as the inspector finds them. The three window paths end with a slash so
// that a child's name can be added directly; the button's does not, as it is clicked itself.
const std::string kHudButton = "MainMenu/GameActiveHudLayout/WidgetStrip/LeaderboardWidget";
const std::string kIntro = "MainMenu/LeaderboardIntroLayout/Window/";
const std::string kBoard = "MainMenu/LeaderboardLayout/Window/";
const std::string kResults = "MainMenu/LeaderboardFinishLayout/Window/";

// Runs the real menu module over a scene, with clicks sent through the touch feed. Two kinds of
// time are kept apart: clock moves the hours of the competition, while Seconds() runs frames so
// that layouts open, close and animate.
class LeaderboardScreensTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        // A competition started now runs from 14:00 to 22:00, and the cooldown after it lasts
        // until 18:00 the next day.
        SetUtc(2026, 3, 5, 14, 30);
        auto config = std::make_shared<Config::LumenoConfig>();
        // Each place has a single chest, so the prize for a place is fixed and can be compared
        // exactly.
        config->leaderboardConfig.value = nlohmann::json::parse(R"({"isEnabled":true,"startingLevel":0,
            "maxStarsPerCompetition":200,"durationHours":8,"cooldownHours":20,
            "firstPlaceChests":[{"prizes":[{"Key":0,"Value":"1000"},{"Key":1,"Value":"20"}]}],
            "secondPlaceChests":[{"prizes":[{"Key":0,"Value":"500"}]}],
            "thirdPlaceChests":[{"prizes":[{"Key":0,"Value":"250"}]}]})");
        Config::LumenoConfig::SetCurrent(config);
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        // The area is registered before the data module is initialised, and the record is looked
        // up after that. Payments go to the recorder instead of the player's balance.
        EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        record = data.GetAs<LeaderboardData>(DataModule::Record::LeaderData);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        auto& flow = MainMenu::LevelFlowHooks::Current();
        // The hook captures this fixture, so TearDown() has to clear it before the fixture is
        // gone.
        flow.starsAmount = [this] { return stars; };
    }
    void TearDown() override
    {
        // The level goes first, while the hooks and modules it was built with are still set. Then
        // the global settings that point at this fixture's members are reset, and the base class
        // closes the store last.
        LeaveLevel();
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
    // A level's gameplay scene: its screens, and the HUD set up once the map has loaded.
    void EnterLevel()
    {
        // The former level is left first, so calling this again stands for going on to the next
        // level, with the record and the store kept.
        LeaveLevel();
        MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<MainMenu::MainMenuModule>();
        module->ModuleInit();
        Seconds(1.5);
        // The HUD makes its cycle check after the map has loaded, which is where a new competition
        // opens the intro or a finished one opens the board. The frames that follow give that
        // layout time to appear.
        module->GetActiveHudLayout()->OnMapLoaded();
        Seconds(0.5);
    }
    void LeaveLevel()
    {
        // May be called when no level is open, as happens before the first level of a test. The
        // scene and the running tweens are cleared in either case, so nothing animates into the
        // next level.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
    // Frames have a fixed length of a thirtieth of a second: 1.5 seconds are 45 frames. The manual
    // clock is not moved here.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    static bool Click(const std::string& path)
    {
        // False means that the element was not found or that the click did not reach it.
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    static std::string TextOf(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        auto* text = element != nullptr ? element->gameObject().GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->text : std::string("<none>");
    }
    // The board's rows as the player reads them: "place name score", the
    // player's row starred.
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int place = 1; place <= LeaderboardData::PlayersCount; ++place) {
            const std::string row = kBoard + "Places/Place" + std::to_string(place);
            // The player's row is told by the colour of its background, whose blue part is below
            // 0.6. The board has to be open, since the row is used without a check.
            const bool player =
                eng::UiInspector::Find(row)->gameObject().GetComponent<eng::Image>()->color.b < 0.6f;
            rows.push_back(TextOf(row + "/Line/PlaceText") + " " + TextOf(row + "/Line/NameText") + " " +
                           TextOf(row + "/Line/ScoreText") + (player ? " *" : ""));
        }
        return rows;
    }

    PaidRewards paid;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    // Declared after feed, because members are built in the order of their declaration and this
    // one takes the feed in its constructor.
    eng::PointerSystem pointers{eng::World::Main(), feed};
    DataModule data;
    LeaderboardData* record = nullptr;
    std::unique_ptr<MainMenu::MainMenuModule> module;
    // What the level flow's hook reports as the stars of a won level; a test may change it at any
    // time.
    int stars = 3;
};

TEST_F(LeaderboardScreensTest, AStartOpensTheIntroCountsStarsAndTheBoardMarksThePlayersPlace)
{
    ASSERT_NE(record, nullptr);
    // The store is empty, so the check in this first level starts competition 0 and opens the
    // intro.
    EnterLevel();
    ASSERT_TRUE(Shown(kIntro + "CloseButton")) << "a new competition is announced";
    EXPECT_EQ(record->CompetitionIndex(), 0);
    EXPECT_NE(TextOf(kIntro + "Timer"), "");
    ASSERT_TRUE(Click(kIntro + "CloseButton"));
    Seconds(0.5);
    EXPECT_FALSE(Shown(kIntro + "CloseButton"));
    ASSERT_TRUE(Shown(kHudButton + "/Timer"));

    // A won level counts its stars; the first input stores the place seen.
    Events::GameplayEvents::GameplayEvents::SendLevelCompleteEvent();
    EXPECT_EQ(record->UserScore(), 3);
    // The first input of a level hides the HUD button and stores the player's present place,
    // against which the board later sets its arrow.
    MainMenu::LevelFlow::PlayerInput().Send();
    EXPECT_FALSE(Shown(kHudButton));
    const int seen = record->UserSavedPlace();
    EXPECT_GE(seen, 1);

    // Hours later the opponents have gone on: the board shows the player lower, with the down arrow.
    clock.Advance(std::chrono::hours(7));
    // It is now 21:30, half an hour before the end, so neither the results nor a second intro may
    // open. The opponents are near the end of their curves.
    EnterLevel();
    EXPECT_FALSE(Shown(kIntro + "CloseButton")) << "announced once";
    ASSERT_TRUE(Click(kHudButton));
    Seconds(0.5);
    ASSERT_TRUE(Shown(kBoard + "CloseButton"));
    const std::vector<std::string> rows = Rows();
    const auto player =
        std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.ends_with(" *"); });
    ASSERT_NE(player, rows.end());
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.ends_with(" *"); }),
              1);
    // The rows run from place 1 downwards, so the position in the list plus one is the place.
    const int place = static_cast<int>(player - rows.begin()) + 1;
    EXPECT_EQ(*player, std::to_string(place) + " Player 3 *");
    // A larger number is a lower place. The three stars have not changed, so the fall comes from
    // the opponents alone, and the row has to carry the down arrow without the up arrow.
    EXPECT_GT(place, seen) << "opponents' curves rose past three stars";
    const std::string marks = kBoard + "Places/Place" + std::to_string(place) + "/Line/Marks/";
    EXPECT_TRUE(Shown(marks + "Down"));
    EXPECT_FALSE(Shown(marks + "Up"));
    ASSERT_TRUE(Click(kBoard + "CloseButton"));
    Seconds(0.5);
    EXPECT_FALSE(Shown(kBoard + "CloseButton"));
    // Once the board has been shown and closed, its place counts as seen, and the next comparison
    // starts from there.
    EXPECT_EQ(record->UserSavedPlace(), place);
}

TEST_F(LeaderboardScreensTest, AfterTheEndTheBoardLeadsToResultsThatPayTheirPlaceOnce)
{
    struct Case {
        int score;
        bool winner;
        std::vector<Offers::RewardData> paid;
    };
    // A score of 500 puts the player first and 0 puts the player last, the two ways the results
    // can look.
    const Case cases[] = {
        {500, true, {Coins(1000), {Offers::OfferRewardType::Hard, "20"}}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        paid.payments.clear();
        EnterLevel();
        ASSERT_TRUE(Click(kIntro + "CloseButton"));
        record->SetUserScore(c.score);
        // Nine hours lead past the end: from 14:30 to 23:30 in the first case, an hour and a half
        // after 22:00.
        clock.Advance(std::chrono::hours(9));
        EnterLevel();
        // The results wait: the board opens by itself and its button leads on.
        ASSERT_TRUE(Shown(kBoard + "CloseButton"));
        const auto* caption = eng::UiInspector::Find(kBoard + "CloseButton/Label")
                                  ->gameObject()
                                  .GetComponent<Core::I18n::LocalizedText>();
        // The key is compared rather than the shown text, so the check does not depend on a
        // language.
        EXPECT_EQ(caption->Key, "leaderboard_button_over");
        ASSERT_TRUE(Click(kBoard + "CloseButton"));
        Seconds(0.5);
        // Just one of the two groups may be visible, the medals for a paid place or the plain
        // place text.
        EXPECT_EQ(Shown(kResults + "Winner/Medals/Medal1"), c.winner);
        EXPECT_EQ(Shown(kResults + "Loser/PlaceText"), !c.winner);
        if (c.winner) {
            // 1000 coins are shown in short form. The chest holds two prizes, so a third slot must
            // stay hidden.
            EXPECT_EQ(TextOf(kResults + "Winner/Prizes/Prize0/RewardValueText"), "+1.0K");
            EXPECT_TRUE(Shown(kResults + "Winner/Prizes/Prize1/Hard"));
            EXPECT_FALSE(Shown(kResults + "Winner/Prizes/Prize2"));
            ASSERT_TRUE(Click(kResults + "Winner/GetButton"));
        } else {
            // The place is handed to the localized text as its first value, here 5 for the last of
            // five.
            EXPECT_EQ(eng::UiInspector::Find(kResults + "Loser/PlaceText")
                          ->gameObject()
                          .GetComponent<Core::I18n::LocalizedText>()
                          ->val1,
                      "5");
            ASSERT_TRUE(Click(kResults + "Loser/OkButton"));
        }
        Seconds(0.5);
        EXPECT_FALSE(Shown(kResults + "Winner"));
        EXPECT_FALSE(Shown(kBoard + "CloseButton"));
        // The competition is closed for a loser too, although nothing is paid. Without that the
        // results would open again in each level and no new competition could start.
        EXPECT_TRUE(record->IsPresentGiven());
        // With nothing left to show, the HUD's cup button no longer reopens the closed board.
        Seconds(0.2);
        EXPECT_FALSE(Click(kHudButton));
        Seconds(0.5);
        EXPECT_FALSE(Shown(kBoard + "CloseButton"));
        // An assertion that stops the test, because the lines below read the first payment. Two
        // prizes from one chest make a single payment.
        ASSERT_EQ(paid.payments.size(), c.paid.empty() ? 0u : 1u);
        if (!c.paid.empty()) {
            EXPECT_EQ(paid.payments[0].rewards, c.paid);
            EXPECT_EQ(paid.payments[0].source, "leaderboard_prize");
        }
        // Taken once: the next level opens nothing and pays nothing more.
        EnterLevel();
        EXPECT_FALSE(Shown(kBoard + "CloseButton"));
        EXPECT_EQ(paid.payments.size(), c.paid.empty() ? 0u : 1u);
        // The cooldown passes before the next competition.
        clock.Advance(std::chrono::hours(21));
    }
}

TEST_F(LeaderboardScreensTest, TheCupCountsFromThePlaceLastSeenToTheNewOneBeforeTheLevelEndGoesOn)
{
    // Counts the calls, since the level end must go on exactly once: zero would leave the player
    // stuck, two would run it twice.
    int done = 0;
    MainMenu::LevelFlow::RunAfterLeaderboardCup([&done] { ++done; });
    EXPECT_EQ(done, 1) << "no competition runs: the level end goes on at once";

    EnterLevel();
    ASSERT_TRUE(Click(kIntro + "CloseButton"));
    Seconds(0.5);
    // With 500 points the player is first, so in each case the cup counts down to 1.
    record->SetUserScore(500);
    struct Case {
        int saved;
        const char* first;
        const char* middle;
    };
    // The middle text is the halfway value: from 3 to 1 it is 2. A saved place of -1 means none
    // was seen, so the count begins at the last place, 5, and passes 3. From 12000 the halfway
    // value is 6000.5, shown as 6001, while numbers above 10000 are shown as "10000+".
    const Case cases[] = {{3, "3", "2"}, {-1, "5", "3"}, {12000, "10000+", "6001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        done = 0;
        // Set anew for each case, because a finished count stores the place it arrived at, which
        // is 1.
        record->SetUserSavedPlace(c.saved);
        MainMenu::LevelFlow::RunAfterLeaderboardCup([&done] { ++done; });
        Seconds(0.2);
        ASSERT_TRUE(Shown("MainMenu/LeaderboardCup/CupGroup/PlaceText"));
        EXPECT_EQ(TextOf("MainMenu/LeaderboardCup/CupGroup/PlaceText"), c.first);
        // Together with the 0.2 seconds above this is 1.5 seconds, the middle of the count. The
        // callback must not have run yet.
        Seconds(1.3);
        EXPECT_EQ(TextOf("MainMenu/LeaderboardCup/CupGroup/PlaceText"), c.middle);
        EXPECT_EQ(done, 0);
        Seconds(1.5);
        // After three seconds in all the cup is gone and the callback has run once.
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(Shown("MainMenu/LeaderboardCup"));
        EXPECT_EQ(record->UserSavedPlace(), 1);
    }
}

TEST_F(LeaderboardScreensTest, ATypedNameIsTakenUnlessBlankOrBeginningWithABlank)
{
    EnterLevel();
    Click(kIntro + "CloseButton");
    Seconds(0.5);
    const std::string screen = "MainMenu/ChangeNameLayout/Window/";
    struct Case {
        const char* typed;
        const char* name;
    };
    // The cases build on each other: the refused names leave "Bob" from the first one in place.
    // The screen itself turns away a leading blank, although the record would trim it, while a
    // trailing blank is trimmed. In the last case 16 characters are "Zoe", the bell and twelve
    // letters, so 15 remain.
    const Case cases[] = {{"Bob", "Bob"},
                          {" Ann", "Bob"},
                          {"   ", "Bob"},
                          {"", "Bob"},
                          {"Ann ", "Ann"},
                          // The field keeps 16 characters; the bell among them is dropped.
                          {"Zoe\x07xyzxyzxyzxyzxyzxyz", "Zoexyzxyzxyzxyz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The layout is opened by its event, without the button that leads to it in the menu.
        LayoutEvents::SendSetLayoutActiveEvent(ChangeNameLayout::kLayoutName, true);
        Seconds(0.5);
        ASSERT_TRUE(Shown(screen + "ApplyButton"));
        eng::UiInspector::Find(screen + "InputField")
            ->gameObject()
            .GetComponent<eng::InputField>()
            ->SetText(c.typed);
        ASSERT_TRUE(Click(screen + "ApplyButton"));
        Seconds(0.5);
        EXPECT_FALSE(Shown(screen + "ApplyButton")) << "the screen closes either way";
        // Both the record and the store are checked, since a name held only in memory would be
        // lost at the next start.
        EXPECT_EQ(record->UserName(), c.name);
        EXPECT_EQ(eng::SettingsStore::Main().GetString("UserName"), c.name);
    }
    // The board shows the new name.
    ASSERT_TRUE(Click(kHudButton));
    Seconds(0.5);
    EXPECT_EQ(TextOf(kBoard + "Places/Place5/Line/NameText"), "Zoexyzxyzxyzxyz") << "no stars yet: last";
}

}  // namespace
}  // namespace Game::Data::Testing
