// The debug panels' actions on the whole game, headless: each test boots
// the game (once per process; ctest runs each test in a process of its
// own), waits for the first level and drives the gameplay panel by its
// label paths, then looks at what a player would see: the level that is
// built, the balance, the level's outcome, the balls on the board.
#include "GameBootScenario.h"
#include "TempDir.h"

#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/debug/DebugDevice.h"
#include "game/debug/DebugOverlays.h"
#include "game/debug/DebugPanels.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/MapBuilder.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallColorsController.h"
#include "game/mechanisms/BallObject.h"
#include "game/menus/GameplayScreens.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeBoard.h"
#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/RoomsData.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

using Events::GameplayEvents::GameplayEvents;
using Game::Debug::DebugPanelView;
using Game::Debug::GameDebugPanelInitializer;
using Game::Map::MapModule;
using Game::Map::MapTools;

namespace {

// Boots a whole game per test and records how levels end. A test calls Boot, then WaitForLevel,
// and only then Panel, because the panel's buttons act on the level that is built. The listeners
// are attached in SetUp, before any game exists, so outcomes also holds an ending that fires
// during the first frames. The fixture owns the data folder and the game, while the events, debug
// switches and log setting it touches are global and are put back in TearDown.
class DebugPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log goes to stderr just when the variable exists in the environment; its value is
        // not read, so even an empty one turns the output on.
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        // TearDown unsubscribes by position, so the order here (complete, failed, not enough
        // balls) has to match the indexes 0, 1 and 2 there.
        m_subscriptions = {
            GameplayEvents::OnLevelComplete().Subscribe([this] { outcomes.push_back("complete"); }),
            GameplayEvents::OnLevelFailed().Subscribe([this] { outcomes.push_back("failed"); }),
            GameplayEvents::OnNotEnoughBalls().Subscribe([this] { outcomes.push_back("notEnough"); }),
        };
    }
    // Both options have to be set before the game is constructed. Without the switch the game
    // makes no gameplay panel, so tests that call Boot() get theirs from Panel(), which builds one
    // by hand. A second Boot in the same test uses the same data folder and so meets what the
    // first game stored.
    void Boot(bool debugSwitch = false)
    {
        pbtest::GameBootScenario::Options options;
        options.dataFolder = dir.Path();
        options.debugToolsSwitch = debugSwitch;
        game = std::make_unique<pbtest::GameBootScenario>(options);
        ASSERT_TRUE(game->Start());
    }
    // The game stops first, while the listeners still exist. The listeners capture this fixture,
    // so they have to be gone before it is destroyed. The static debug switches and the
    // application event state outlive a game and are reset for whatever runs next in the process.
    void TearDown() override
    {
        // A test can end before Boot was reached, and then there is no game to stop.
        if (game) {
            game->Stop();
        }
        GameplayEvents::OnLevelComplete().Unsubscribe(m_subscriptions[0]);
        GameplayEvents::OnLevelFailed().Unsubscribe(m_subscriptions[1]);
        GameplayEvents::OnNotEnoughBalls().Unsubscribe(m_subscriptions[2]);
        Core::Debug::DebugVariables::Reset();
        eng::AppEvents::ResetState();
        eng::Log::SetStderrEnabled(true);
    }

    // Runs frames until a new level is set up (at most 30 s of game time).
    MapModule* WaitForLevel(const MapModule* previous = nullptr)
    {
        // A frame is run before each look, so even a level that is already loaded is returned one
        // frame later at the earliest. The 1800 frames for 30 s make 60 frames a second, the rate
        // behind the other frame counts here.
        for (int frame = 0; frame < 1800; ++frame) {
            game->RunFrames(1);
            MapModule* map = MapModule::Instance();
            // The previous level is compared by address and not dereferenced, so the caller may
            // pass a pointer to a level that the reload has since destroyed. Without that
            // comparison the old level, still loaded just after a jump, would be taken for the new
            // one. IsMapLoaded keeps out a module that exists but has not finished building.
            if (map != nullptr && map != previous && map->IsMapLoaded()) {
                return map;
            }
        }
        // Null means the time ran out. Callers assert on it before they use the level.
        return nullptr;
    }
    // The gameplay scene's panel: the one the game made, or one made here
    // the same way (builds without the debug tools make none).
    DebugPanelView& Panel()
    {
        // The panel is looked up anew on each call. Tests that move to another level should call
        // this again rather than keep the reference, since the panel belongs to the gameplay
        // scene.
        GameDebugPanelInitializer* live = GameDebugPanelInitializer::Instance();
        if (live == nullptr) {
            live =
                &eng::World::Main().CreateObject("GameDebugPanel").AddComponent<GameDebugPanelInitializer>();
            // Init is called by hand here, straight after the component is added, so that the
            // entries exist when the caller uses the returned panel in the same statement.
            live->Init();
        }
        return live->panel();
    }
    // Stops at the first recorded ending. If outcomes already has an entry it returns true without
    // running a frame, so a test that waits for a second ending has to clear the list first. The
    // default of 600 frames is 10 s.
    bool RunUntilOutcome(int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames && outcomes.empty(); ++frame) {
            game->RunFrames(1);
        }
        return !outcomes.empty();
    }
    // The HUD's level label.
    static eng::SceneObject* LevelLabel()
    {
        using Core::GlobalManager::GlobalManager;
        auto* menus = GlobalManager::GetModule<Game::MainMenu::MainMenuModule>();
        // Each step may come up empty: no menu module, a layout of another type, or a HUD whose
        // level text is not set. All of them give null, which the tests assert on before touching
        // the label.
        auto* hud = menus != nullptr
                        ? dynamic_cast<Game::MainMenu::MainMenuLayout*>(menus->GetLayout("MainMenuLayout"))
                        : nullptr;
        return hud != nullptr && hud->levelText ? &hud->levelText->gameObject() : nullptr;
    }
    // The profile as the running game holds it in memory. Tests read SettingsStore separately
    // where they need to know that a change was also saved.
    static Game::Data::PlayerData& Profile() { return Core::Modules::DataModule()->PlayerData(); }

    // Members are destroyed in reverse order, so declaring the folder before the game keeps it in
    // place until the game that uses it is gone.
    pbtest::TempDir dir;
    std::unique_ptr<pbtest::GameBootScenario> game;
    // Endings in the order they arrived. Comparing the whole list with a single entry also shows
    // that no other ending came with it.
    std::vector<std::string> outcomes;
    std::vector<std::uint64_t> m_subscriptions;
};

}  // namespace

TEST_F(DebugPanelsTest, WithoutTheDeveloperSwitchNoToolExists)
{
    Boot(false);
    ASSERT_NE(WaitForLevel(), nullptr);
    // Instance() is asked directly here. Panel() would create the missing panel and defeat the
    // check.
    EXPECT_EQ(GameDebugPanelInitializer::Instance(), nullptr);
    EXPECT_EQ(eng::World::Main().Find("GameDebugPanel"), nullptr);
    EXPECT_EQ(eng::World::Main().Find("DebugErrorConsole"), nullptr);
    const eng::SceneObject* app = eng::World::Main().Find("AppController");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetComponent<Game::Debug::FPSPanel>(), nullptr);
    const eng::SceneObject* label = LevelLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<eng::Button>(), nullptr) << "the level label opens nothing";
}

// The scenes a game registers go with it: a second game in the same process
// (without the switch first, then with it) builds them with its own options.
TEST_F(DebugPanelsTest, ASecondGameInTheProcessBuildsItsScenesWithItsOwnSwitch)
{
    // Without the tools compiled in, the second game could not make a panel either, so the
    // comparison of the two boots would say nothing.
    if (!Game::Debug::DebugDevice::kToolsBuilt) {
        GTEST_SKIP() << "this build has no debug tools";
    }
    Boot(false);
    ASSERT_NE(WaitForLevel(), nullptr);
    EXPECT_EQ(GameDebugPanelInitializer::Instance(), nullptr);
    // The first game is stopped and destroyed before the next one is made. Boot alone would
    // construct the new game first and release the old one only on assignment, leaving two alive
    // at once.
    game->Stop();
    game.reset();
    Boot(true);
    ASSERT_NE(WaitForLevel(), nullptr);
    EXPECT_NE(GameDebugPanelInitializer::Instance(), nullptr) << "the first game's scene builder was used";
}

TEST_F(DebugPanelsTest, TheDeveloperSwitchMakesTheToolsInBuildsWithThem)
{
    Boot(true);
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    // The test runs in both kinds of build. Each check compares "exists" with this flag, so a
    // build with the tools must have the object and a build without them must not.
    const bool built = Game::Debug::DebugDevice::kToolsBuilt;
    const eng::SceneObject* app = eng::World::Main().Find("AppController");
    ASSERT_NE(app, nullptr);
    const auto* fps = app->GetComponent<Game::Debug::FPSPanel>();
    EXPECT_EQ(fps != nullptr, built);
    if (fps != nullptr) {
        EXPECT_FALSE(fps->enabled()) << "added switched off";
    }
    EXPECT_EQ(eng::World::Main().Find("DebugErrorConsole") != nullptr, built);
    GameDebugPanelInitializer* panel = GameDebugPanelInitializer::Instance();
    ASSERT_EQ(panel != nullptr, built);
    // From here on the test uses the panel and the FPS component, which exist only when the tools
    // are built.
    if (!built) {
        return;
    }
    // The HUD wrote the level it shows; the level label opens the panel.
    ASSERT_FALSE(panel->panel().texts().empty());
    bool levelLine = false;
    bool schemeLine = false;
    // Both lines are searched for by their text alone, so their place in the panel and the order
    // in which they were written do not matter.
    for (const auto& line : panel->panel().texts()) {
        levelLine = levelLine || line.second == "Level: " + map->TryGetLoadedLevelName();
        schemeLine = schemeLine || (line.second.starts_with("Color scheme: ") &&
                                    line.second.find(" (BG:") != std::string::npos);
    }
    EXPECT_TRUE(levelLine);
    EXPECT_TRUE(schemeLine) << "the colour scheme applied is named";
    game->RunFrames(90);  // the HUD has come in
    eng::SceneObject* label = LevelLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<eng::Button>(), nullptr);
    // Checked closed before the click, so that the open panel afterwards is the work of the
    // label's button.
    EXPECT_FALSE(GameDebugPanelInitializer::IsDebugPanelOpen());
    label->GetComponent<eng::Button>()->Click();
    EXPECT_TRUE(GameDebugPanelInitializer::IsDebugPanelOpen());
    EXPECT_EQ(panel->panel().title(), "Game");
    // The component was found switched off above, so its enabled state below can only come from
    // this toggle.
    ASSERT_TRUE(panel->panel().Toggle("UI/Show fps", true));
    EXPECT_TRUE(fps->enabled());
}

TEST_F(DebugPanelsTest, GoToLevelAndNextMoveThePlayerAndBuildThatLevel)
{
    Boot();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->TryGetLoadedLevelName(), "Level_1");
    // Text that is not a level number from 1 up changes nothing.
    for (const char* text : {"", "abc", "1.5", "0", "-3", "100001"}) {
        // Enter is expected to return true even for text the action refuses. That nothing happened
        // is shown by the same level object and the unchanged user level. "1.5" must not be cut
        // down to 1, and the last text tries a number past the accepted range.
        ASSERT_TRUE(Panel().Enter("Level/Go to level", text));
        // Gives a wrongly started reload two frames to show itself before the level is compared.
        game->RunFrames(2);
        EXPECT_EQ(MapModule::Instance(), map) << "\"" << text << "\" reloaded the level";
        EXPECT_EQ(Profile().UserLevel(), 0) << "\"" << text << "\"";
    }
    // The user level counts from 0 and level names from 1, so entering 10 stores 9 and builds
    // Level_10.
    ASSERT_TRUE(Panel().Enter("Level/Go to level", "10"));
    EXPECT_EQ(Profile().UserLevel(), 9);
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_10");
    // The default of -1 cannot be a real user level, so a value that was not saved shows up as a
    // failure rather than passing as 0.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("UserLevel", -1), 9) << "the jump is saved";

    // One step on from the jump: user level 9 becomes 10, which builds Level_11.
    ASSERT_TRUE(Panel().Press("Level/Next"));
    EXPECT_EQ(Profile().UserLevel(), 10);
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_11");
}

TEST_F(DebugPanelsTest, SkipToBonusJumpsToTheLevelBeforeTheNextBonusLevel)
{
    Boot();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    // Entering 5 sets user level 4, beyond the two listed bonus levels, so the answer has to come
    // from the interval.
    ASSERT_TRUE(Panel().Enter("Level/Go to level", "5"));
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    // The packaged rules: bonus levels 2 and 4, then every 5th (9, 14, ...);
    // from level 5 the next is level 9, played after level 8 (user level 8).
    ASSERT_TRUE(Panel().Press("Level/Skip to bonus"));
    EXPECT_EQ(Profile().UserLevel(), 8);
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CurrentLevelType(), Game::LevelModule::Data::LevelType::Bonus);

    // Past the listed bonus levels with an interval of 0 there is none to
    // find, and with bonus levels off the button does nothing: the player
    // stays on the level, which is not built again.
    const auto packaged =
        std::make_shared<const Game::Config::LumenoConfig>(Game::Config::LumenoConfig::Current());
    // The first case keeps bonus levels on but with interval 0, the second keeps the interval of 5
    // but turns them off. Each changes the one setting that should leave nothing to jump to.
    struct Case {
        int enabled;
        int interval;
    };
    for (const Case c : {Case{1, 0}, Case{0, 5}}) {
        // A copy of the packaged configuration, so that the two fields set below are the only
        // differences from normal play.
        auto changed = std::make_shared<Game::Config::LumenoConfig>(*packaged);
        changed->bonusLevelsEnabled = c.enabled;
        changed->bonusLevelsInterval = c.interval;
        Game::Config::LumenoConfig::SetCurrent(changed);
        ASSERT_TRUE(Panel().Press("Level/Skip to bonus"));
        game->RunFrames(2);
        EXPECT_EQ(Profile().UserLevel(), 8) << "enabled " << c.enabled << " interval " << c.interval;
        // The same address as before the press shows that the level was not rebuilt.
        EXPECT_EQ(MapModule::Instance(), map);
    }
    // The current configuration is static and TearDown does not restore it, so it is put back
    // here.
    Game::Config::LumenoConfig::SetCurrent(packaged);
}

TEST_F(DebugPanelsTest, LoseAndNotEnoughBallsEndTheLevelAsThePlayWould)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    ASSERT_TRUE(Panel().Press("Level/Lose"));
    // No frame is run between the press and this check: the ending has to be reported during the
    // press itself.
    EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
    // Emptied so that the next comparison sees only what the second button reports.
    outcomes.clear();
    ASSERT_TRUE(Panel().Press("Level/Not enough balls"));
    EXPECT_EQ(outcomes, std::vector<std::string>{"notEnough"});
}

TEST_F(DebugPanelsTest, WinCompletesALevelNobodySolved)
{
    Boot();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    // Level 3 is chosen because its balls do not get home by themselves, which the wait below
    // confirms. In a level that solves itself, a completion would not prove that the button caused
    // it.
    ASSERT_TRUE(Panel().Enter("Level/Go to level", "3"));
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    // The level's pins hold its balls: the player's first touch alone completes nothing.
    GameplayEvents::SendOnPlayerInput();
    // Three seconds for the released level to settle. If the balls could win without help, the
    // outcome would have been recorded by then.
    game->RunFrames(180);
    ASSERT_TRUE(outcomes.empty()) << "Level_3 is expected to need its pins pulled";
    ASSERT_TRUE(Panel().Press("Level/Win"));
    // Unlike the losing buttons, a win may need some frames before it is reported, so the game
    // runs until it is.
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete"});
}

TEST_F(DebugPanelsTest, GameDataSetsTheBalancesWithoutReportingDebugCoins)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    const double coins = Profile().SoftCurrency();
    const int gems = Profile().HardCurrency();
    ASSERT_TRUE(Panel().Press("Game data/+10k coins"));
    EXPECT_DOUBLE_EQ(Profile().SoftCurrency(), coins + 10000.0);
    ASSERT_TRUE(Panel().Press("Game data/+100 gems"));
    EXPECT_EQ(Profile().HardCurrency(), gems + 100);
    // The rows depend on their order. "abc" has to leave the 1234 set by the row before it, and
    // "-5" has to end at 0 and not at a negative balance.
    for (const auto& [text, expected] :
         {std::pair{"1234", 1234.0}, {"abc", 1234.0}, {"0", 0.0}, {"-5", 0.0}}) {
        ASSERT_TRUE(Panel().Enter("Game data/Set coins amount", text));
        EXPECT_DOUBLE_EQ(Profile().SoftCurrency(), expected) << "\"" << text << "\"";
    }
    // The coins are stored as text, so the value is parsed before it is compared. A missing entry
    // would read as -1 and fail.
    EXPECT_EQ(std::stod(eng::SettingsStore::Main().GetString("ProfileSoftCurrency", "-1")), 0.0)
        << "saved at once";

    // The starting state is read rather than assumed. The first press has to invert it and the
    // second has to bring it back, so the test holds whichever way the setting starts.
    const bool noAds = eng::SettingsStore::Main().GetInt("NoAdsPurchased", 0) > 0;
    ASSERT_TRUE(Panel().Press("Game data/Toggle NoAds"));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NoAdsPurchased", 0) > 0, !noAds);
    ASSERT_TRUE(Panel().Press("Game data/Toggle NoAds"));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NoAdsPurchased", 0) > 0, noAds);
}

TEST_F(DebugPanelsTest, SwitchTogglesShowAndSetTheSwitches)
{
    using Core::Debug::DebugVariables;
    Boot();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    // Has to come before the first call to Panel(), which builds the toggles. A switch changed
    // after that would not show whether a toggle reads its starting state.
    DebugVariables::IsDisableOffers = true;  // set before the panel is built
    DebugPanelView& panel = Panel();
    EXPECT_FALSE(panel.Find("Other/Disable ads")->isOn);
    EXPECT_TRUE(panel.Find("Other/Disable offers")->isOn) << "a toggle shows its switch when built";
    EXPECT_FALSE(panel.Find("Other/Free Riddle Restart")->isOn);

    // Pairs a toggle's path with the static switch behind it, so one loop can check that the two
    // are wired together.
    struct Case {
        const char* path;
        bool* variable;
    };
    const Case cases[] = {
        {"Other/Disable ads", &DebugVariables::IsDisableAds},
        {"Other/Disable offers", &DebugVariables::IsDisableOffers},
        {"Other/All daily challenge days", &DebugVariables::IsAllDailyChallengeDaysOpen},
        {"Visuals/Alt camera angel", &DebugVariables::IsAltCameraAngle},
    };
    for (const Case& c : cases) {
        // On and then off, because the offers switch is already true here: for that one only the
        // second step shows a change.
        ASSERT_TRUE(panel.Toggle(c.path, true)) << c.path;
        EXPECT_TRUE(*c.variable) << c.path;
        ASSERT_TRUE(panel.Toggle(c.path, false)) << c.path;
        EXPECT_FALSE(*c.variable) << c.path;
    }
    // This toggle is kept in the settings store and not in a static switch, so it is checked apart
    // from the table. Off is expected to write 0, which the default of -1 tells apart from a
    // missing entry.
    ASSERT_TRUE(panel.Toggle("Other/Free Riddle Restart", true));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RiddleFreeRestart", -1), 1);
    ASSERT_TRUE(panel.Toggle("Other/Free Riddle Restart", false));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RiddleFreeRestart", -1), 0);
}

TEST_F(DebugPanelsTest, AddBallsFillsRowsOfTenAboveTheHighestBallAndTakesThemAway)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    const std::size_t levelBalls = MapTools::GetBalls().size();
    float highest = -1e9f;
    float depth = 0.0f;
    for (const auto& handle : MapTools::GetBalls()) {
        // Finds the ball that the added rows are placed over. Depth is taken from that same ball,
        // and with several at the same height the last one counts. The start value of -1e9 lies
        // below any height a level would use, so the first ball replaces it.
        if (handle.Get()->transform().position().y >= highest) {
            highest = handle.Get()->transform().position().y;
            depth = handle.Get()->transform().position().z;
        }
    }
    GameDebugPanelInitializer* tool = nullptr;
    // Called for its side effect: it makes the panel if there is none, so that Instance() below
    // has something to return.
    Panel();
    tool = GameDebugPanelInitializer::Instance();
    ASSERT_NE(tool, nullptr);

    ASSERT_TRUE(Panel().Enter("Other/Add balls", "3"));
    // The second amount replaces the first. Twelve balls are expected in all, not fifteen.
    ASSERT_TRUE(Panel().Enter("Other/Add balls", "12"));
    ASSERT_EQ(tool->addedBalls.size(), 12u);
    EXPECT_EQ(MapTools::GetBalls().size(), levelBalls + 12);
    // Ten balls to a row, 0.5 apart, the lowest row one unit above the highest ball. Ball 0 is at
    // x = -2.4 and y = highest + 1.0. Ball 11 is in column 1 of row 1, so x = -1.9 and y = highest
    // + 1.5.
    for (int j = 0; j < 12; ++j) {
        const glm::vec3 at = tool->addedBalls[static_cast<std::size_t>(j)].Get()->transform().position();
        EXPECT_NEAR(at.x, -2.4f + 0.5f * static_cast<float>(j % 10), 1e-4f) << j;
        EXPECT_NEAR(at.y, highest + 1.0f + 0.5f * static_cast<float>(j / 10), 1e-4f) << j;
        EXPECT_NEAR(at.z, depth, 1e-4f) << j;
    }
    bool counted = false;
    for (const auto& line : Panel().texts()) {
        counted = counted || line.second == "Count added Balls: 12";
    }
    EXPECT_TRUE(counted);

    ASSERT_TRUE(Panel().Enter("Other/Add balls", "500"));
    EXPECT_EQ(tool->addedBalls.size(), 300u) << "at most 300";
    // A copy of the handles, since entering 0 empties the tool's own list and the balls could not
    // be followed after that.
    const std::vector<eng::Handle<Game::Mechanisms::BallObject>> added = tool->addedBalls;
    ASSERT_TRUE(Panel().Enter("Other/Add balls", "0"));
    EXPECT_TRUE(tool->addedBalls.empty());
    EXPECT_EQ(MapTools::GetBalls().size(), levelBalls);
    // The list and the ball count change at once, but the objects themselves are checked after two
    // frames, when their destruction has gone through. A handle to a destroyed object then gives
    // null.
    game->RunFrames(2);
    int alive = 0;
    for (const auto& handle : added) {
        alive += handle.Get() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(alive, 0) << "the added balls are destroyed";
}

TEST_F(DebugPanelsTest, TheMapsDebugBuildsMakeANamedLevelAndGivenChunksPastTheQueue)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    Game::BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule();
    ASSERT_NE(loader, nullptr);
    const Game::Data::LevelsData& list = loader->LevelsList();
    ASSERT_FALSE(list.startChunks.empty());
    ASSERT_FALSE(list.endChunks.empty());
    // Stands in as the parent for the built levels, so the test can check where they are attached
    // without touching the level being played.
    eng::SceneObject& holder = eng::World::Main().CreateObject("DebugHolder");
    // The names in the preload queue before any debug build, compared in order with the same list
    // at the end.
    std::vector<std::string> queued;
    for (const auto& info : loader->Levels()) {
        queued.push_back(info.LevelName);
    }

    // One build request and what is expected of it. An empty name selects the build from chunks.
    struct Case {
        std::string name;  // "" : the chunks below
        std::vector<std::string> chunks;
        std::string replaced;  // a name the catalogue lacks is replaced, as in play
    };
    const Case cases[] = {
        {"Level_7", {}, ""},
        {"", {list.startChunks.front(), list.endChunks.front()}, ""},
        {"Level_Missing", {}, "Level_Missing"},
    };
    for (const Case& c : cases) {
        // Declared before the builder because the callback writes to it by reference, so it has to
        // outlive the builder. It stays empty until the build reports its level.
        std::optional<Game::Map::Builders::MapBuilder::LoadedLevelEntity> built;
        Game::Map::Builders::MapBuilder builder(*loader, [&built](const auto& entity) { built = entity; });
        if (c.name.empty()) {
            builder.BuildMapChunksDebug(holder.transform(), c.chunks);
        } else {
            builder.BuildMapDebugLevel(holder.transform(), c.name);
        }
        // The build may finish in a later frame, so the game runs for up to 5 s. The builder stays
        // in scope throughout, since it is the one that calls back.
        for (int frame = 0; frame < 300 && !built; ++frame) {
            game->RunFrames(1);
        }
        ASSERT_TRUE(built.has_value()) << c.name;
        eng::SceneObject* level = built->Level.Get();
        ASSERT_NE(level, nullptr) << c.name;
        EXPECT_EQ(built->Info.ReplacedLevelName, c.replaced) << c.name;
        {
            EXPECT_EQ(level->transform().parent(), &holder.transform());
            if (c.name.empty()) {
                EXPECT_EQ(level->transform().children().size(), c.chunks.size()) << "one child per chunk";
                EXPECT_EQ(built->Info.ChunkNames, c.chunks);
            } else if (c.replaced.empty()) {
                EXPECT_EQ(built->Info.LevelName, c.name);
            }
            // Each case clears away its own level, so the holder does not carry one build over
            // into the next.
            level->world().Destroy(level);
        }
    }
    std::vector<std::string> after;
    for (const auto& info : loader->Levels()) {
        after.push_back(info.LevelName);
    }
    EXPECT_EQ(after, queued) << "the preload queue is left as it was";
}

TEST_F(DebugPanelsTest, HideHudAndWhiteBallsChangeWhatThePlayerSees)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    game->RunFrames(90);  // the HUD has come in
    eng::SceneObject* label = LevelLabel();
    ASSERT_NE(label, nullptr);
    // The label has to be visible first, or finding it hidden after the press would prove nothing.
    ASSERT_TRUE(label->activeInHierarchy());
    ASSERT_TRUE(Panel().Press("UI/Hide hud"));
    game->RunFrames(2);
    EXPECT_FALSE(label->activeInHierarchy()) << "the level label is hidden";

    ASSERT_TRUE(Panel().Toggle("Visuals/White balls", true));
    for (const auto& handle : MapTools::GetBalls()) {
        const eng::Color c = Game::Mechanisms::BallColorsController::ColorOf(*handle.Get());
        // White means every channel above 0.9 and red and green each within 0.02 of blue. A pale
        // tint such as 1.0, 1.0, 0.92 passes the first test and fails the second.
        EXPECT_TRUE(c.r > 0.9f && c.g > 0.9f && c.b > 0.9f && std::abs(c.r - c.b) < 0.02f &&
                    std::abs(c.g - c.b) < 0.02f)
            << "not white: " << c.r << " " << c.g << " " << c.b;
    }
    ASSERT_TRUE(Panel().Toggle("Visuals/White balls", false));
    EXPECT_FALSE(Game::Mechanisms::BallColorsController::UseWhiteBalls);
    bool coloured = false;
    for (const auto& handle : MapTools::GetBalls()) {
        const eng::Color c = Game::Mechanisms::BallColorsController::ColorOf(*handle.Get());
        // One ball with channels more than 0.1 apart is enough, so a level may still have some
        // grey or white balls of its own.
        coloured = coloured || std::abs(c.r - c.b) > 0.1f || std::abs(c.g - c.b) > 0.1f;
    }
    EXPECT_TRUE(coloured) << "switched off, the balls take colours again";
}

TEST_F(DebugPanelsTest, ClearAllDataDeletesTheStoredSettingsAndClosesTheGame)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    ASSERT_TRUE(Panel().Enter("Level/Go to level", "4"));
    ASSERT_TRUE(Panel().Toggle("Other/Free Riddle Restart", true));
    // Shows that there is a stored level to delete. The quit request is likewise checked to be
    // absent before the button is pressed.
    ASSERT_EQ(eng::SettingsStore::Main().GetInt("UserLevel", -1), 3);
    ASSERT_FALSE(game->app().quitRequested());
    ASSERT_TRUE(Panel().Press("Game data/Clear all data"));
    // The default of -1 comes back only if the entry is gone. A setting merely reset to 0 would
    // fail here.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("UserLevel", -1), -1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RiddleFreeRestart", -1), -1);
    EXPECT_TRUE(game->app().quitRequested()) << "no dead window: the game closes";
}

TEST_F(DebugPanelsTest, GameDataUnlocksEverySkinAndGivesAPuzzlePieceAndStars)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    eng::SettingsStore& store = eng::SettingsStore::Main();

    // The catalogue is 46 ball skins and 20 pins; a new player owns the plain ones.
    ASSERT_TRUE(Panel().Press("Game data/Unlock all balls"));
    const std::string opened = store.GetString("OpenedBalls", "");
    std::set<std::string> ids;
    // Splits the list at its commas. For "a,b" the first pass takes "a" and moves to 2; the second
    // finds no comma, so min turns the not-found value into the length 3, "b" is taken, and 4 ends
    // the loop.
    for (std::size_t at = 0; at <= opened.size();) {
        const std::size_t comma = std::min(opened.find(',', at), opened.size());
        ids.insert(opened.substr(at, comma - at));
        at = comma + 1;
    }
    EXPECT_EQ(std::count(opened.begin(), opened.end(), ',') + 1, 47)
        << "the plain ball and the 46 skins: " << opened;
    // The comma count gives 47 entries and the set 47 different ones, so together they rule out
    // duplicates.
    EXPECT_EQ(ids.size(), 47u) << "each once: " << opened;
    ASSERT_TRUE(Panel().Press("Game data/Unlock all pins"));
    // The last argument makes a parse error yield a discarded value instead of an exception, and
    // the check for "data" below then fails with the stored text in its message.
    const auto pins = nlohmann::json::parse(store.GetString("UserPins", "{}"), nullptr, false);
    ASSERT_TRUE(pins.contains("data")) << store.GetString("UserPins", "");
    EXPECT_EQ(pins["data"].size(), 21u) << "every pin type, the plain one included";
    ASSERT_TRUE(Panel().Press("Game data/Unlock all balls")) << "a second press changes nothing";
    EXPECT_EQ(store.GetString("OpenedBalls", ""), opened);

    const int score = store.GetInt("UserScore", 0);
    ASSERT_TRUE(Panel().Press("Game data/Add 50 stars leaderboard"));
    EXPECT_EQ(store.GetInt("UserScore", -1), score + 50);

    auto* puzzles = Core::Modules::DataModule()->GetAs<Game::Data::PuzzleCollectionData>(
        Game::Data::DataModule::Record::PuzzleCollectionData);
    ASSERT_NE(puzzles, nullptr);
    // A new player's first picture lacks one piece: the first press finishes
    // it, the second starts the next picture.
    ASSERT_FALSE(puzzles->IsPictureFinished(0));
    ASSERT_TRUE(Panel().Press("Game data/Add Puzzle Piece"));
    // The identifier still names the picture just finished; it moves on only with the piece after
    // that.
    EXPECT_EQ(puzzles->puzzlePictureIdReceived, 0);
    EXPECT_TRUE(puzzles->IsPictureFinished(0));
    ASSERT_TRUE(Panel().Press("Game data/Add Puzzle Piece"));
    EXPECT_EQ(puzzles->puzzlePictureIdReceived, 1);
    EXPECT_EQ(store.GetInt("PuzColPiece1", -1), 1) << "the next picture's first piece is saved";
}

TEST_F(DebugPanelsTest, EffectIdRunsOneEffectForAMinuteOrEndsThemAll)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    // Kept as a reference and asked again after each entry, so every check sees the state the
    // panel has just changed.
    const auto& effects = Game::Data::FeatureRecords::BallEffectsData();
    ASSERT_TRUE(effects.ActiveEffectTemplate().empty()) << "a new player runs no effect";
    ASSERT_TRUE(Panel().Enter("Visuals/Set Effect ID", "1"));
    EXPECT_EQ(effects.ActiveEffectTemplate(), "EFF_LIGHTNING");
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ActiveBallEffectId", -1), 1);
    ASSERT_TRUE(Panel().Enter("Visuals/Set Effect ID", "one"));
    EXPECT_EQ(effects.ActiveEffectTemplate(), "EFF_LIGHTNING") << "text that is no number does nothing";
    ASSERT_TRUE(Panel().Enter("Visuals/Set Effect ID", "4"));
    EXPECT_TRUE(effects.ActiveEffectTemplate().empty()) << "4 of four kinds ends every effect";
}

TEST_F(DebugPanelsTest, BallTrailsFollowEveryBallUntilSwitchedOff)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    // Counts the children that carry both the trail's name and a trail renderer, so other children
    // of a ball are left out. The result is a count and not a yes or no, so that a second trail on
    // the same ball would be noticed.
    const auto trailsOn = [](const Game::Mechanisms::BallObject& ball) {
        int trails = 0;
        for (const eng::Transform* child : ball.transform().children()) {
            trails += child->gameObject().name() == GameDebugPanelInitializer::kBallTrailName &&
                              child->gameObject().GetComponent<eng::TrailRenderer>() != nullptr
                          ? 1
                          : 0;
        }
        return trails;
    };
    // With no balls the loops below would pass without checking anything.
    ASSERT_FALSE(MapTools::GetBalls().empty());
    ASSERT_TRUE(Panel().Toggle("Visuals/Ball trails", true));
    for (const auto& ball : MapTools::GetBalls()) {
        EXPECT_EQ(trailsOn(*ball.Get()), 1);
    }
    ASSERT_TRUE(Panel().Toggle("Visuals/Ball trails", false));
    // Removed trails are looked for after two frames, which gives their destruction time to take
    // effect. The added ones are expected at once.
    game->RunFrames(2);
    for (const auto& ball : MapTools::GetBalls()) {
        EXPECT_EQ(trailsOn(*ball.Get()), 0);
    }
}

TEST_F(DebugPanelsTest, WinAndGetPlantGivesThePlantOfTheNextLevels)
{
    Boot();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Panel().Enter("Level/Go to level", "3"));
    map = WaitForLevel(map);
    ASSERT_NE(map, nullptr);
    // Reads the saved list afresh on each call. A missing entry, unreadable text or an object
    // without the list all count as no plants, so a new profile needs no special case.
    const auto storedPlants = [] {
        const auto list =
            nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants", "{}"), nullptr, false);
        return list.is_object() && list.contains("userPlantsData") ? list["userPlantsData"].size()
                                                                   : std::size_t{0};
    };
    const std::size_t before = storedPlants();
    ASSERT_TRUE(Panel().Press("Level/Win & get plant"));
    ASSERT_TRUE(RunUntilOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete"});
    EXPECT_EQ(storedPlants(), before) << "the plant comes when the player moves on";
    // Moving on counts the won level: it is the one that gives the plant.
    ASSERT_TRUE(Panel().Press("Level/Next"));
    // The plant has to be in the store as soon as the press returns; no frame is run in between.
    // Exactly one more than before also excludes a plant given twice.
    EXPECT_EQ(storedPlants(), before + 1) << eng::SettingsStore::Main().GetString("UserPlants", "");
}

TEST_F(DebugPanelsTest, TheMediationDebuggerWritesTheNetworksState)
{
    Boot();
    ASSERT_NE(WaitForLevel(), nullptr);
    std::vector<std::string> lines;
    // Attached before the press, so the lines written during it are caught. The text arrives as a
    // view and is copied into the list for use after the callback.
    const std::uint64_t listener =
        eng::Log::Subscribe([&lines](eng::LogKind, std::string_view, std::string_view text) {
            if (text.starts_with("Mediation debugger: ")) {
                lines.emplace_back(text);
            }
        });
    // The result is kept instead of asserted on the spot, because a failing assert would leave the
    // test with the listener still attached and holding a reference to the local list.
    const bool pressed = Panel().Press(std::string("Game data/") +
                                       std::string(Game::Debug::CommonDebugMenus::kMediationDebuggerLabel));
    eng::Log::Unsubscribe(listener);
    ASSERT_TRUE(pressed);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("Mediation debugger: simulated network, consent "))
        << lines.front();
}

// The greenhouse panel's tests: a player past the greenhouse's start, on a
// set clock with today's bonus taken, in the open greenhouse.
class GreenhousePanelTest : public DebugPanelsTest {
protected:
    // The base class goes first so that the game stops while the clock is still installed. The
    // global pointer is cleared after that, before the clock, a member of this fixture, is
    // destroyed.
    void TearDown() override
    {
        DebugPanelsTest::TearDown();
        eng::Clock::SetCurrent(nullptr);
    }
    // Starts a game from a prepared profile and runs until the greenhouse scene exists. The clock
    // is set first, so that the daily bonus marked as taken and the game's own idea of today use
    // the same time.
    void BootIntoGreenhouse()
    {
        eng::Clock::SetCurrent(&clock);
        pbtest::GameBootScenario::Options options;
        options.dataFolder = dir.Path();
        // Runs before the game starts, so the game loads these values as if an earlier session had
        // saved them.
        options.beforeBoot = [] {
            eng::SettingsStore::Main().SetInt("UserLevel", 25);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
            pbtest::StoreTodaysDailyBonusTaken();
        };
        game = std::make_unique<pbtest::GameBootScenario>(options);
        ASSERT_TRUE(game->Start());
        // Waits for up to 30 s, and no longer than it takes the greenhouse to appear.
        for (int frame = 0; frame < 1800 && Game::Merge::MergeModule::Instance() == nullptr; ++frame) {
            game->RunFrames(1);
        }
        ASSERT_NE(Game::Merge::MergeModule::Instance(), nullptr) << "the greenhouse did not open";
    }
    // The greenhouse scene's panel: the one the game made, or one made here
    // the same way (builds without the debug tools make none).
    static DebugPanelView& GalleryPanel()
    {
        using Game::Debug::GalleryDebugPanelInitializer;
        // Works like Panel() for the other scene: use the existing panel, or else create one and
        // call Init on it before returning.
        GalleryDebugPanelInitializer* live = GalleryDebugPanelInitializer::Instance();
        if (live == nullptr) {
            live = &eng::World::Main()
                        .CreateObject("GalleryDebugPanel")
                        .AddComponent<GalleryDebugPanelInitializer>();
            live->Init();
        }
        return live->panel();
    }

    // A fixed starting time keeps the tests independent of the machine's own clock. It is a
    // fixture member because the global clock setting points at it for as long as the game runs.
    eng::ManualClock clock{eng::FromUnixSeconds(1'767'225'600)};
};

TEST_F(GreenhousePanelTest, TheGreenhousePanelGivesPlantsTheBoardTakes)
{
    // A failed assert inside the helper returns only from the helper. This wrapper ends the test
    // as well, so the code below does not reach for a greenhouse that never opened.
    ASSERT_NO_FATAL_FAILURE(BootIntoGreenhouse());
    using Game::Debug::GalleryDebugPanelInitializer;
    DebugPanelView& panel = GalleryPanel();
    // Gives the saved plants as a JSON array, empty when the entry is missing or unreadable, so
    // callers can loop over it and take its size without further checks.
    const auto stored = [] {
        const auto list =
            nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants", "{}"), nullptr, false);
        return list.is_object() && list.contains("userPlantsData") ? list["userPlantsData"]
                                                                   : nlohmann::json::array();
    };
    // A plant lacking either field reads as -1 and therefore matches no kind or stage that is
    // asked for.
    const auto owns = [&stored](int kind, int stage) {
        for (const auto& plant : stored()) {
            if (plant.value("plantType", -1) == kind && plant.value("currentStage", -1) == stage) {
                return true;
            }
        }
        return false;
    };
    // The sunflower (kind 4) from stage 1 up: a new player owns only the stage-1 one.
    const std::size_t before = stored().size();
    // Owning stage 1 but not stage 2 fixes what the next press must give: stage 2 is the lowest
    // one missing.
    ASSERT_TRUE(owns(4, 1)) << stored().dump();
    ASSERT_FALSE(owns(4, 2));
    ASSERT_TRUE(panel.Press("Plants/Get new plant"));
    EXPECT_TRUE(owns(4, 2)) << "the lowest missing stage";
    EXPECT_EQ(stored().size(), before + 1);
    ASSERT_TRUE(panel.Press("Plants/Get same plant"));
    EXPECT_EQ(stored().size(), before + 2) << "a copy of the lowest-stage plant";
    int sunflowersAtOne = 0;
    // The copy is expected to be of the stage-1 sunflower, which makes two of them, and not of the
    // stage-2 plant given just before.
    for (const auto& plant : stored()) {
        sunflowersAtOne += plant.value("plantType", -1) == 4 && plant.value("currentStage", -1) == 1 ? 1 : 0;
    }
    EXPECT_EQ(sunflowersAtOne, 2);
    ASSERT_TRUE(panel.Press("Plants/Get booster plant"));
    EXPECT_EQ(stored().size(), before + 3);
    // Filling gives at most a plant per free cell, and the board takes them.
    const int free = Game::Merge::MergeModule::Instance()->Board()->GetNumberOfFreeCells();
    // Called directly rather than through a button because it returns how many plants it gave, and
    // the checks below need that number.
    const int given = GalleryDebugPanelInitializer::FillEntireGrid();
    EXPECT_GT(given, 0);
    EXPECT_LE(given, free);
    EXPECT_EQ(stored().size(), before + 3 + static_cast<std::size_t>(given));
    // One minute of game time.
    game->RunFrames(60 * 60);  // the plants fly in one after another
    // Up to three of the given plants may be off the board. With 20 free cells and 20 plants
    // given, for example, at most 3 cells may still be free.
    EXPECT_LE(Game::Merge::MergeModule::Instance()->Board()->GetNumberOfFreeCells(), free - given + 3)
        << "the given plants took cells";
}

TEST_F(GreenhousePanelTest, GetBubblePlantPutsOneBubbleOnAFreeCell)
{
    ASSERT_NO_FATAL_FAILURE(BootIntoGreenhouse());
    Game::Merge::MergeModule& module = *Game::Merge::MergeModule::Instance();
    const Game::Merge::MergeBoard& board = *module.Board();
    // Lists every cell that holds a bubble, so one comparison checks both how many there are and
    // where.
    const auto bubbleCells = [&board] {
        std::vector<int> cells;
        for (int cell = 0; cell < board.CellCount(); ++cell) {
            if (board.OccupantAt(cell) == Game::Merge::CellOccupant::RewardedPlant) {
                cells.push_back(cell);
            }
        }
        return cells;
    };
    const auto bubbleObjects = [] {
        return eng::World::Main().FindObjectsOfType<Game::Merge::GreenhouseBubble>().size();
    };
    ASSERT_TRUE(bubbleCells().empty());
    // Read before the press, since the bubble is expected on exactly this cell and takes it. A
    // negative value would mean a full board, which the next line rules out.
    const int firstFree = board.GetFirstFreeCell();
    ASSERT_GE(firstFree, 0);
    ASSERT_TRUE(GalleryPanel().Press("Plants/Get bubble plant"));
    game->RunFrames(5);
    EXPECT_EQ(bubbleCells(), std::vector<int>{firstFree});
    EXPECT_EQ(bubbleObjects(), 1u);
    // The offer runs for its quarter of an hour.
    EXPECT_GT(module.BubbleSecondsRemaining(), 14.0 * 60.0);
    // A narrow window: no more than the full 15 minutes, and with only a few frames run, still
    // more than 14.
    EXPECT_LE(module.BubbleSecondsRemaining(), 15.0 * 60.0);
    // A second press while the bubble waits leaves the one bubble.
    GalleryPanel().Press("Plants/Get bubble plant");
    // The result of the second press is not checked, only its effect: same cell, same single
    // object.
    game->RunFrames(5);
    EXPECT_EQ(bubbleCells(), std::vector<int>{firstFree});
    EXPECT_EQ(bubbleObjects(), 1u);
}

TEST_F(GreenhousePanelTest, GetPlantForRoomGivesThePlantTheFirstRoomWantsAndTheRoomTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(BootIntoGreenhouse());
    Game::Merge::MergeModule& module = *Game::Merge::MergeModule::Instance();
    // The packaged first room wants a sunflower (kind 4) of stage 3 first.
    const auto boardPlant = [&module] {
        std::string found;
        for (const auto& plant : module.Board()->Plants().GetUserPlantsData()) {
            // Being owned is not enough. The plant must also sit on a cell, so one still flying in
            // or waiting is not found.
            if (plant.plantType == 4 && plant.currentStage == 3 &&
                module.Board()->CellOf(plant.plantId) >= 0) {
                found = plant.plantId;
            }
        }
        return found;
    };
    // No such plant may be on the board beforehand, or the one found later need not come from the
    // button.
    ASSERT_TRUE(boardPlant().empty());
    ASSERT_TRUE(GalleryPanel().Press("Plants/Get plant for room"));
    game->RunFrames(60 * 5);  // the plant flies in
    // Kept because the plant leaves the board below, and its identifier is then the only way to
    // ask about it.
    const std::string id = boardPlant();
    ASSERT_FALSE(id.empty()) << "the plant is on the board";
    EXPECT_TRUE(module.Board()->IsReadyForRoom(id)) << "with its move-to-room button";

    module.MoveToRoom(id);
    game->RunFrames(60 * 3);  // the flight to the room
    // A negative cell means the plant is no longer on the board; the room's stash is checked next
    // to show that it arrived there.
    EXPECT_EQ(module.Board()->CellOf(id), -1);
    auto* rooms =
        Core::Modules::DataModule()->GetAs<Game::Data::RoomsData>(Game::Data::DataModule::Record::RoomsData);
    ASSERT_NE(rooms, nullptr);
    ASSERT_FALSE(rooms->prRooms.empty());
    const auto& stash = rooms->prRooms.front().GetPlantsInRoom();
    // Exactly one entry, so the move neither lost the plant nor added it twice.
    ASSERT_EQ(stash.size(), 1u);
    EXPECT_EQ(stash.front().PlantType, 4);
    EXPECT_EQ(stash.front().PlantStage, 3);
    EXPECT_EQ(stash.front().PlaceIndex, -1) << "in the room's stash, not yet placed";
}
