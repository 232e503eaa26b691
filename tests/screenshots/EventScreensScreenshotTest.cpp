// The event screens of the whole game in an OpenGL window, reached as a
// player reaches them: a returning player with two wins in today's streak
// fails Level_8 and meets the win-streak screen's choice, then lets the
// streak go with the mouse and comes to the level-failed screen; a player
// completing the fifth level meets the lucky box and opens it; a player who
// holds three chest keys after a level meets the chest room. With
// PINBLOOM_SCREENSHOT_DIR set, the pictures are kept as events_<name>_<window>.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/events/EventDates.h"

#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace {

struct WindowSize {
    int width;
    int height;
    const char* name;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// The packaged configuration with the win streak switched on (and the leaderboard when asked);
// the gift box holds only 150 coins, so its prize is known.
void WriteConfiguration(const std::filesystem::path& folder, bool leaderboard)
{
    const std::filesystem::path shipped = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::ifstream in(shipped / "game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json config = nlohmann::json::parse(text.str());
    config["game_config"]["winStreak"]["enabled"] = true;
    config["game_config"]["giftBoxConfig"]["rewards"] =
        nlohmann::json::parse(R"([{"reward": {"Key": 0, "Value": "150"}, "dropChance": 5}])");
    if (leaderboard) {
        config["game_config"]["leaderboardConfig"]["isEnabled"] = true;
    }
    std::ofstream(folder / "game_config.json", std::ios::trunc) << config.dump(2);
}

class EventScreensScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Clock::SetCurrent(&m_clock);
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
    }
    // Boots a returning player who has finished userLevel levels.
    // A start in the greenhouse (from level 20 on) waits for no level.
    void Boot(int userLevel, int streakWins, std::function<void()> stored = nullptr, bool leaderboard = false)
    {
        std::filesystem::create_directories(dir.Path() / "config");
        WriteConfiguration(dir.Path() / "config", leaderboard);
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path() / "data";
        boot.packagedConfigFolder = dir.Path() / "config";
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] { pointer->Advance(); };
        boot.beforeBoot = [userLevel, streakWins, stored] {
            eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
            // Wins in today's first chain.
            Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave(
                "WinstrTime", Game::Data::EventDates::AsUtcMidnight(Game::Data::EventDates::LocalToday()));
            eng::SettingsStore::Main().SetInt("WinstCh", 0);
            eng::SettingsStore::Main().SetInt("WinstLvl", streakWins);
            if (stored) {
                stored();
            }
        };
        Core::Debug::DebugVariables::IsDisableAds = true;
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
        if (userLevel < 19) {
            ASSERT_NE(pbtest::WaitForLevelSetUp(*game, nullptr, 1800), nullptr);
        }
        game->RunFrames(90);
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Core::Debug::DebugVariables::Reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        game->RunFrames(static_cast<int>(seconds * 60.0));
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture("events_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // A pixel inside the element's left half, beside its centred label.
    glm::ivec4 At(const std::vector<std::uint8_t>& rgba, const eng::Rect& r) const
    {
        const int x = static_cast<int>(r.x + r.width * 0.22f);
        const int y = static_cast<int>(r.y + r.height * 0.5f);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static eng::Rect RectOf(std::string_view path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        EXPECT_NE(element, nullptr) << path;
        return element != nullptr ? eng::UiInspector::Inspect(*element).screenRect : eng::Rect{};
    }
    bool WaitFor(const std::string& path, int frames)
    {
        for (int frame = 0; frame < frames && eng::UiInspector::Find(path) == nullptr; ++frame) {
            game->RunFrames(1);
        }
        return eng::UiInspector::Find(path) != nullptr;
    }
    void ExpectInWindow(const eng::Rect& panel) const
    {
        EXPECT_GE(panel.x, 0.0f);
        EXPECT_LE(panel.x + panel.width, static_cast<float>(GetParam().width));
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.y + panel.height, static_cast<float>(GetParam().height));
    }
    void Tap(std::string_view path)
    {
        const eng::Rect rect = RectOf(path);
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        while (!pointer->idle()) {
            game->RunFrames(1);
        }
    }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

// The failed level asks first: the chain's two wins in green, the lost
// third point in red, the offer to keep it over the level; letting it go
// empties the chain and opens the level-failed screen.
TEST_P(EventScreensScreenshotTest, ABrokenStreakAsksBeforeTheFailedScreen)
{
    Boot(7, 2);
    if (HasFatalFailure()) {
        return;
    }
    Events::GameplayEvents::GameplayEvents::SendLevelFailedEvent();
    const auto rgba = Shoot("win_streak_lose", 1.5);
    const std::string screen = "MainMenu/WinStreakLayout/Window/";
    ASSERT_NE(eng::UiInspector::Find(screen + "LoseStreakPanel/SaveStreak"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew/Window"), nullptr);
    const eng::Rect panel = RectOf("MainMenu/WinStreakLayout/Window");
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, static_cast<float>(GetParam().width));
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, static_cast<float>(GetParam().height));
    const glm::ivec4 won = At(rgba, RectOf(screen + "Liana/Point0"));
    const glm::ivec4 lost = At(rgba, RectOf(screen + "Liana/Point2"));
    const glm::ivec4 open = At(rgba, RectOf(screen + "Liana/Point4"));
    EXPECT_GT(won.g, won.r + 40) << "a won point is green";
    EXPECT_GT(lost.r, lost.g + 80) << "the lost point is red";
    EXPECT_LT(std::abs(open.r - open.b), 40) << "an open point is grey";

    Tap(screen + "LoseStreakPanel/LooseStreak");
    Shoot("win_streak_let_go", 0.5);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew/Window"), nullptr)
        << "the chain falls first";
    game->RunFrames(120);
    EXPECT_EQ(eng::UiInspector::Find(screen + "LoseStreakPanel/SaveStreak"), nullptr);
    EXPECT_NE(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("WinstLvl", -1), -1);
}

// After the fifth level the level-end queue shows the lucky box; the mouse
// opens it (advertisements are off for the test: the reward comes at once),
// it shows and pays its first gift, and the claim lets the level end go on.
TEST_P(EventScreensScreenshotTest, TheLuckyBoxAfterTheFifthLevelOpensAndPays)
{
    Boot(4, 0);
    if (HasFatalFailure()) {
        return;
    }
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    const std::string screen = "MainMenu/BonusChestLayout/Window/";
    for (int frame = 0; frame < 900 && eng::UiInspector::Find(screen + "OpenChestButton") == nullptr;
         ++frame) {
        game->RunFrames(1);
    }
    const auto closed = Shoot("lucky_box", 0.6);
    ASSERT_NE(eng::UiInspector::Find(screen + "OpenChestButton"), nullptr);
    const glm::ivec4 chest = At(closed, RectOf(screen + "Chest"));
    EXPECT_GT(chest.r, chest.b + 80) << "the chest is gold";
    Tap(screen + "OpenChestButton");
    const auto opened = Shoot("lucky_box_open", 2.0);
    ASSERT_NE(eng::UiInspector::Find(screen + "Prize/AmountText"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(screen + "OpenChestButton"), nullptr);
    const glm::ivec4 coin = At(opened, RectOf(screen + "Prize/Icon"));
    EXPECT_GT(coin.r, coin.b + 80) << "the prize is a coin";
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestGiftIndex", 0), 1);
    Tap(screen + "ClaimButton");
    game->RunFrames(240);
    EXPECT_EQ(eng::UiInspector::Find(screen + "ClaimButton"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestLastSeen", 0), 4);
}

// A player who finishes the ninth level holding three chest keys meets the
// chest room after the level (past the lucky box): nine brown chests, the three gold keys and the
// ball to win at the top. Three taps open three chests, each showing its
// coins; the keys are spent, the get-keys and no-thanks buttons come in, and
// no-thanks leaves the room, counting it as seen.
TEST_P(EventScreensScreenshotTest, ThreeKeysOpenTheChestRoomAfterTheLevel)
{
    Boot(8, 0, [] { eng::SettingsStore::Main().SetInt("ChestKeysCount", 3); });
    if (HasFatalFailure()) {
        return;
    }
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    const std::string room = "MainMenu/ChestsLayout/Window/";
    // The lucky box comes first in the level end's queue: declined once its no-thanks is in.
    const std::string luckyBox = "MainMenu/BonusChestLayout/Window/NoThanksButton";
    ASSERT_TRUE(WaitFor(luckyBox, 900));
    game->RunFrames(240);
    Tap(luckyBox);
    ASSERT_TRUE(WaitFor(room + "Chests/Chest8", 300));
    const auto closed = Shoot("chest_room", 3.0);
    ExpectInWindow(RectOf("MainMenu/ChestsLayout/Window"));
    const glm::ivec4 chest = At(closed, RectOf(room + "Chests/Chest4"));
    EXPECT_GT(chest.r, chest.b + 60) << "a closed chest is brown";
    EXPECT_LT(chest.g, 150) << "a closed chest is dark";
    const glm::ivec4 key = At(closed, RectOf(room + "Keys/Slot2/Key"));
    EXPECT_GT(key.r, key.b + 80) << "a held key is gold";
    ASSERT_NE(eng::UiInspector::Find(room + "BestPrize/BallIcon"), nullptr);

    const double coins = Core::Modules::DataModule()->PlayerData().SoftCurrency();
    for (const char* name : {"Chest0", "Chest4", "Chest8"}) {
        Tap(room + "Chests/" + name);
    }
    const auto opened = Shoot("chest_room_opened", 3.5);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ChestKeysCount", -1), 0);
    for (const char* name : {"Chest0", "Chest4", "Chest8"}) {
        const glm::ivec4 coin = At(opened, RectOf(room + "Chests/" + name + "/Icon"));
        EXPECT_GT(coin.r, coin.b + 80) << name << " shows a coin";
    }
    const glm::ivec4 shut = At(opened, RectOf(room + "Chests/Chest1"));
    EXPECT_LT(shut.g, 150) << "an unopened chest stays shut";
    EXPECT_GT(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins + 3 * 124.0)
        << "three first-visit prizes";
    ASSERT_NE(eng::UiInspector::Find(room + "Buttons/GetKeysButton"), nullptr);
    Tap(room + "Buttons/NoThanksButton");
    game->RunFrames(90);
    EXPECT_EQ(eng::UiInspector::Find(room + "Chests/Chest0"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ChestsSeen", 0), 1);
}

// A player of the thirteenth level who won five days of May opens the
// calendar from the HUD with the mouse on 1 June: the May page comes first
// with its won days in mint and its last open day selected, and its first
// chest flies on to the chest screen; opening it shows 500 coins and the
// claim pays them.
TEST_P(EventScreensScreenshotTest, TheCalendarFromTheHudHandsOverLastMonthsChest)
{
    Boot(12, 0, [] {
        eng::SettingsStore::Main().SetInt("DCMonth", 202606);
        for (int day = 1; day <= 5; ++day) {
            eng::SettingsStore::Main().SetInt("DayCompleted5-" + std::to_string(day), 1);
        }
    });
    if (HasFatalFailure()) {
        return;
    }
    const std::string hud = "MainMenu/GameActiveHudLayout/WidgetStrip/DailyChallengeWidget";
    ASSERT_TRUE(WaitFor(hud, 300));
    EXPECT_NE(eng::UiInspector::Find(hud + "/FloatingButtonNotification"), nullptr);
    Tap(hud);
    const std::string calendar = "MainMenu/DailyChallengeLayout/Window/";
    const auto page = Shoot("daily_challenge_calendar", 2.0);
    ASSERT_NE(eng::UiInspector::Find(calendar + "PagePrev/CalendarGrid/Day31"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(calendar + "PageCurrent"), nullptr);
    ExpectInWindow(RectOf("MainMenu/DailyChallengeLayout/Window"));
    const glm::ivec4 won = At(page, RectOf(calendar + "PagePrev/CalendarGrid/Day2"));
    const glm::ivec4 open = At(page, RectOf(calendar + "PagePrev/CalendarGrid/Day6"));
    const glm::ivec4 selected = At(page, RectOf(calendar + "PagePrev/CalendarGrid/Day31"));
    EXPECT_GT(won.g, won.r + 30) << "a won day is mint";
    EXPECT_GT(std::min({open.r, open.g, open.b}), 200) << "an open day is light";
    EXPECT_GT(selected.r, selected.b + 80) << "the selected day is orange";

    const std::string chest = "MainMenu/DailyChallengeRewardLayout/Window/";
    ASSERT_TRUE(WaitFor(chest + "OpenButton", 600));
    const auto closed = Shoot("daily_challenge_chest", 2.2);
    const glm::ivec4 picture = At(closed, RectOf(chest + "Chests/Chest0"));
    EXPECT_GT(picture.r, picture.b + 80) << "the chest is gold";
    const double coins = Core::Modules::DataModule()->PlayerData().SoftCurrency();
    Tap(chest + "OpenButton");
    Shoot("daily_challenge_chest_open", 0.5);
    eng::RectTransform* amount = eng::UiInspector::Find(chest + "RewardRoot/RewardCoins/ValueText");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->gameObject().GetComponent<eng::Text>()->text, "+500");
    Tap(chest + "ClaimButton");
    game->RunFrames(90);
    EXPECT_EQ(eng::UiInspector::Find(chest + "ClaimButton"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DCRewardsClaimedPrev", 0), 1);
    EXPECT_DOUBLE_EQ(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins + 500.0);
}

// Today's day played from the calendar loads as a challenge level; won, the
// level-complete screen gives way to the challenge panel with the day's
// date, and its next button records the day: the next level's HUD opens the
// calendar at once, with the day won.
TEST_P(EventScreensScreenshotTest, TodaysChallengeWonFromTheCalendarIsRecordedByTheWinPanel)
{
    Boot(12, 0);
    if (HasFatalFailure()) {
        return;
    }
    const std::string hud = "MainMenu/GameActiveHudLayout/WidgetStrip/DailyChallengeWidget";
    ASSERT_TRUE(WaitFor(hud, 300));
    Tap(hud);
    const std::string calendar = "MainMenu/DailyChallengeLayout/Window/";
    ASSERT_TRUE(WaitFor(calendar + "Buttons/PlayButton", 120));
    game->RunFrames(30);
    Tap(calendar + "Buttons/PlayButton");
    const Game::Map::MapModule* level = nullptr;
    for (int frame = 0; frame < 1800; ++frame) {
        game->RunFrames(1);
        level = Game::Map::MapModule::Instance();
        if (level != nullptr &&
            level->CurrentLevelType() == Game::LevelModule::Data::LevelType::DailyChallenge) {
            break;
        }
    }
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->CurrentLevelType(), Game::LevelModule::Data::LevelType::DailyChallenge);
    game->RunFrames(90);
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    const std::string panel = "MainMenu/DailyChallengeWinLayout/Window/";
    ASSERT_TRUE(WaitFor(panel + "NextButton", 600));
    Shoot("daily_challenge_win", 1.0);
    ExpectInWindow(RectOf("MainMenu/DailyChallengeWinLayout/Window"));
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/LevelCompleteLayout/Window"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(panel + "LevelText")->gameObject().GetComponent<eng::Text>()->text,
              "JUNE 01");
    EXPECT_FALSE(eng::SettingsStore::Main().HasKey("DayCompleted6-1"));
    Tap(panel + "NextButton");
    ASSERT_TRUE(WaitFor(calendar + "PageCurrent/CalendarGrid/Day1", 1800));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DayCompleted6-1", 0), 1);
    const auto greeted = Shoot("daily_challenge_greeted", 3.0);
    // Today stays selected (no other day is open) and wears the won mark.
    const eng::Rect mark = RectOf(calendar + "PageCurrent/CalendarGrid/Day1/CompletedImage");
    const glm::ivec4 won =
        At(greeted, eng::Rect{mark.x + mark.width * 0.28f, mark.y, mark.width, mark.height});
    EXPECT_GT(won.g, won.r + 30) << "today wears the green mark";
    EXPECT_EQ(eng::UiInspector::Find(calendar + "Buttons/PlayButton"), nullptr)
        << "a won day is not played again";
}

// A player of level 21 who claimed three days of the week, the last one
// yesterday, starts in the greenhouse: the daily bonus opens by itself with
// three days claimed, the fourth waiting and the rest grey; the claim pays
// day 4's 250 coins and the screen goes; the button brings it back with OK.
TEST_P(EventScreensScreenshotTest, TheDailyBonusGreetsTheGreenhouseAndPaysTodaysPrize)
{
    Boot(20, 0, [] {
        pbtest::StoreDailyBonusClaimed(
            Game::Data::EventDates::AsUtcMidnight(std::chrono::year_month_day{
                std::chrono::sys_days{Game::Data::EventDates::UtcToday()} - std::chrono::days{1}}),
            3);
    });
    if (HasFatalFailure()) {
        return;
    }
    const std::string screen = "MergeMenus/DailyBonusLayout/Window/";
    ASSERT_TRUE(WaitFor(screen + "ClaimButton", 1800));
    const auto week = Shoot("daily_bonus", 1.0);
    ExpectInWindow(RectOf("MergeMenus/DailyBonusLayout/Window"));
    EXPECT_EQ(eng::UiInspector::Find(screen + "ClaimRewardedButton"), nullptr);
    const glm::ivec4 claimed = At(week, RectOf(screen + "Days/Day1/ClaimedBlock"));
    const glm::ivec4 waiting = At(week, RectOf(screen + "Days/Day4/Body/SoftReward"));
    const glm::ivec4 locked = At(week, RectOf(screen + "Days/Day5/Body/BoosterReward"));
    EXPECT_GT(claimed.g, claimed.r + 30) << "a claimed day is mint";
    EXPECT_GT(waiting.r, waiting.b + 80) << "today's coin is gold";
    EXPECT_LT(std::abs(locked.r - locked.g), 12) << "a later day is grey";
    const double coins = Core::Modules::DataModule()->PlayerData().SoftCurrency();
    Tap(screen + "ClaimButton");
    game->RunFrames(150);
    EXPECT_EQ(eng::UiInspector::Find(screen + "Days"), nullptr);
    EXPECT_DOUBLE_EQ(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins + 250.0);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DailyBonusDays", 0), 4);
    Tap("GreenhouseMenu/GreenhouseMainLayout/DailyBonusWidget");
    ASSERT_TRUE(WaitFor(screen + "Days/Day4/ClaimedBlock", 120));
    Shoot("daily_bonus_claimed", 0.8);
}

// With the leaderboard on, a player of level 13 meets the intro of a new
// competition at the level's start; after closing it the HUD's cup button
// opens the board with the player's row among four opponents. After the
// end (the clock moved on nine hours) the next level opens the board with
// its results button, which leads to the results: the fifth place, and OK
// closes both.
TEST_P(EventScreensScreenshotTest, TheLeaderboardFromIntroToBoardToResults)
{
    Boot(12, 0, nullptr, true);
    if (HasFatalFailure()) {
        return;
    }
    const std::string intro = "MainMenu/LeaderboardIntroLayout/Window/";
    ASSERT_TRUE(WaitFor(intro + "CloseButton", 300));
    Shoot("leaderboard_intro", 1.0);
    ExpectInWindow(RectOf("MainMenu/LeaderboardIntroLayout/Window"));
    Tap(intro + "CloseButton");
    game->RunFrames(60);
    const std::string hud = "MainMenu/GameActiveHudLayout/WidgetStrip/LeaderboardWidget";
    ASSERT_TRUE(WaitFor(hud + "/Timer", 120));
    Tap(hud);
    const std::string board = "MainMenu/LeaderboardLayout/Window/";
    ASSERT_TRUE(WaitFor(board + "CloseButton", 120));
    const auto rows = Shoot("leaderboard_board", 1.0);
    ExpectInWindow(RectOf("MainMenu/LeaderboardLayout/Window"));
    int players = 0;
    for (int place = 1; place <= 5; ++place) {
        const std::string row = board + "Places/Place" + std::to_string(place);
        // In the row's margin, clear of its texts.
        const eng::Rect r = RectOf(row);
        const glm::ivec4 c = At(rows, eng::Rect{r.x + r.width * 0.28f, r.y, r.width, r.height * 0.14f});
        players += c.r > c.b + 60 ? 1 : 0;
    }
    EXPECT_EQ(players, 1) << "one row is the player's, in yellow";
    Tap(board + "CloseButton");
    game->RunFrames(60);
    EXPECT_EQ(eng::UiInspector::Find(board + "CloseButton"), nullptr);

    m_clock.Advance(std::chrono::hours(9));
    Events::GameplayEvents::GameplayEvents::SendReplayLevelEvent();
    ASSERT_TRUE(WaitFor(board + "CloseButton", 1800));
    game->RunFrames(60);
    Tap(board + "CloseButton");
    const std::string results = "MainMenu/LeaderboardFinishLayout/Window/";
    ASSERT_TRUE(WaitFor(results + "Loser/OkButton", 120));
    Shoot("leaderboard_results", 1.0);
    ExpectInWindow(RectOf("MainMenu/LeaderboardFinishLayout/Window"));
    Tap(results + "Loser/OkButton");
    game->RunFrames(60);
    EXPECT_EQ(eng::UiInspector::Find(results + "Loser/OkButton"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(board + "CloseButton"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("CompPresentGiven", 0), 1);
}

// A player of level 21 who has had no gift box today enters the greenhouse:
// a box drops onto a free cell of the grid's right half. A tap on it (the
// advertisement switched off) brings the reward screen, where the box opens
// onto its 150 coins, paid at once; the get button brings the greenhouse back
// and the box is gone for good.
TEST_P(EventScreensScreenshotTest, TheGreenhousesGiftBoxOpensForItsPrize)
{
    Boot(20, 0);
    if (HasFatalFailure()) {
        return;
    }
    eng::SceneObject* box = nullptr;
    for (int frame = 0; frame < 1800 && box == nullptr; ++frame) {
        game->RunFrames(1);
        box = eng::World::Main().Find("GiftBox");
    }
    ASSERT_NE(box, nullptr);
    const int cell = eng::SettingsStore::Main().GetInt("GiftBox", -1);
    EXPECT_TRUE(cell % 4 == 2 || cell % 4 == 3) << cell;
    game->RunFrames(120);  // it has landed
    // The daily bonus greets the player first; it goes with no thanks or its claim.
    const std::string bonus = "MergeMenus/DailyBonusLayout/Window/";
    if (WaitFor(bonus + "ClaimButton", 120)) {
        Tap(bonus + "ClaimButton");
        game->RunFrames(150);
    }
    Shoot("gift_box_on_grid", 0.2);
    const double coins = Core::Modules::DataModule()->PlayerData().SoftCurrency();
    const glm::vec3 at =
        eng::Camera::main()->WorldToScreenPoint(box->transform().position() + glm::vec3(0.0f, 0.45f, 0.0f));
    pointer->Tap({at.x, at.y});
    while (!pointer->idle()) {
        game->RunFrames(1);
    }
    const std::string screen = "MergeMenus/GiftBoxRewardLayout/Window/";
    ASSERT_TRUE(WaitFor(screen + "GiftBoxPlace/Box", 120));
    Shoot("gift_box_screen", 0.5);
    EXPECT_DOUBLE_EQ(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins)
        << "nothing before it opens";
    const auto open = Shoot("gift_box_prize", 3.6);
    ExpectInWindow(RectOf("MergeMenus/GiftBoxRewardLayout/Window"));
    EXPECT_DOUBLE_EQ(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins + 150.0);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("GiftBox", 0), -1);
    const glm::ivec4 coin = At(open, RectOf(screen + "GiftBoxPlace/RewardIcon"));
    EXPECT_GT(coin.r, coin.b + 80) << "the prize's coin is gold";
    const auto* amount = eng::UiInspector::Find(screen + "RewardText");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->gameObject().GetComponent<eng::Text>()->text, "+150");
    Tap(screen + "GetButton");
    game->RunFrames(90);
    EXPECT_EQ(eng::UiInspector::Find(screen + "GetButton"), nullptr);
    EXPECT_NE(eng::UiInspector::Find("GreenhouseMenu/GreenhouseMainLayout"), nullptr);
    EXPECT_EQ(eng::World::Main().Find("GiftBox"), nullptr);
}

// While a competition runs, a won level flies its stars into the cup, which
// comes in gold over the level-complete screen showing the place the player
// held before (the last of five, never seen yet) and counts to the new one.
TEST_P(EventScreensScreenshotTest, TheCupCountsThePlaceOfAWonLevel)
{
    // No offers come between the level and its complete screen.
    Boot(
        12, 0, [] { Core::Debug::DebugVariables::IsDisableOffers = true; }, true);
    if (HasFatalFailure()) {
        return;
    }
    const std::string intro = "MainMenu/LeaderboardIntroLayout/Window/";
    ASSERT_TRUE(WaitFor(intro + "CloseButton", 300));
    Tap(intro + "CloseButton");
    game->RunFrames(60);
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    // The level-complete screen's next button collects the coins; the cup follows.
    ASSERT_TRUE(WaitFor("NextButton", 1800));
    game->RunFrames(90);
    Tap("NextButton");
    const std::string cup = "MainMenu/LeaderboardCup/CupGroup/";
    ASSERT_TRUE(WaitFor(cup + "Cup", 600));
    eng::RectTransform* place = eng::UiInspector::Find(cup + "PlaceText");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(eng::UiInspector::ReadText(place->gameObject()), "5")
        << "a place never shown counts from the last";
    const auto grown = Shoot("leaderboard_cup", 0.5);
    const glm::ivec4 gold = At(grown, RectOf(cup + "Cup"));
    EXPECT_GT(gold.r, gold.b + 80) << "the cup is gold";
    for (int frame = 0; frame < 600 && eng::UiInspector::Find(cup + "Cup") != nullptr; ++frame) {
        game->RunFrames(1);
    }
    EXPECT_EQ(eng::UiInspector::Find(cup + "Cup"), nullptr) << "the cup goes when it has counted";
    const int saved = eng::SettingsStore::Main().GetInt("CompPlace", -1);
    EXPECT_GE(saved, 1);
    EXPECT_LE(saved, 5);
}

// A player still on the first levels opens the settings from the level's top
// bar and their change-name row: the name screen shows the stored name; a
// typed name that starts with a space is refused, a proper one is kept.
TEST_P(EventScreensScreenshotTest, TheNameIsChangedFromTheSettings)
{
    Boot(2, 0, [] { eng::SettingsStore::Main().SetString("UserName", "Player"); });
    if (HasFatalFailure()) {
        return;
    }
    const std::string screen = "MainMenu/ChangeNameLayout/Window/";
    const auto open = [&] {
        ASSERT_TRUE(WaitFor("MainMenu/MainMenuLayout/TopBar/SettingsButton", 600));
        Tap("MainMenu/MainMenuLayout/TopBar/SettingsButton");
        ASSERT_TRUE(WaitFor("ChangeNameButton", 120));
        Tap("ChangeNameButton");
        ASSERT_TRUE(WaitFor(screen + "ApplyButton", 120));
        game->RunFrames(40);
    };
    const auto type = [&](std::string_view text) {
        Tap(screen + "InputField");
        auto* field =
            eng::UiInspector::Find(screen + "InputField")->gameObject().GetComponent<eng::InputField>();
        ASSERT_NE(field, nullptr);
        field->SetText("");
        field->OnTextInput(text);
        game->RunFrames(2);
    };
    open();
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(eng::UiInspector::ReadText(eng::UiInspector::Find(screen + "NameText")->gameObject()),
              "Player");
    type(" Rosa");
    Tap(screen + "ApplyButton");
    game->RunFrames(60);
    EXPECT_EQ(eng::UiInspector::Find(screen + "ApplyButton"), nullptr)
        << "a refused name closes the screen too";
    EXPECT_EQ(eng::SettingsStore::Main().GetString("UserName"), "Player");
    // The settings screen stays under it; it is closed and opened again.
    if (WaitFor("MainMenu/SettingsLayout/Window/CloseButton", 30)) {
        Tap("MainMenu/SettingsLayout/Window/CloseButton");
        game->RunFrames(60);
    }
    open();
    if (HasFatalFailure()) {
        return;
    }
    type("Rosa");
    Shoot("change_name", 0.3);
    ExpectInWindow(RectOf("MainMenu/ChangeNameLayout/Window"));
    Tap(screen + "ApplyButton");
    game->RunFrames(60);
    EXPECT_EQ(eng::SettingsStore::Main().GetString("UserName"), "Rosa");
}

INSTANTIATE_TEST_SUITE_P(Windows, EventScreensScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
