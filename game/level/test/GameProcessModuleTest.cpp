// The gameplay module's answers that do not need a built level: the banner
// at its moments, the rate-us prompt and the win streak asked before the
// level-failed screen.
#include "game/level/GameProcessModule.h"

#include "game/level/LevelTools.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SavedRecord.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include "AssertionEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Events::GameplayEvents::GameplayEvents;
using Game::Data::DataModule;
using Game::Data::FeatureRecords;
using Game::GameProcess::GameProcessModule;
using Game::Map::MapTools;

namespace {

// A win streak that has progress to lose when `progress` is set.
class StreakRecord : public Game::Data::SavedRecord, public Game::Data::IWinStreakRecord {
public:
    void LoadData() override {}
    void LevelCompleted() override { ++completed; }
    // The answer is what sends the module either to the win-streak screen or straight to the
    // level-failed screen, so a test steers that choice by setting `progress`.
    bool LevelFailed() override { return progress; }
    bool progress = false;
    int completed = 0;
};

class GameProcessModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        // The factory goes in before `ModuleInit` and the `GetAs` below, so that the record found
        // under this key is a `StreakRecord`.
        Core::Startup::GameAreas::Current().SetRecord(
            DataModule::Record::WinStreakData,
            [](const DataModule&) { return std::make_unique<StreakRecord>(); });
        m_data.ModuleInit();
        Core::Modules::SetDataModule(&m_data);
        // Borrowed, not owned: the factory handed the record over in a `unique_ptr`, so this
        // pointer must not be deleted or used once `m_data` is gone.
        streak = m_data.GetAs<StreakRecord>(DataModule::Record::WinStreakData);
        // The hooks are shared by the whole program and these lambdas capture the fixture, so
        // `TearDown` has to replace them before the fixture is destroyed.
        auto& hooks = GameProcessModule::CurrentHooks();
        hooks.showBanner = [this] { banner.push_back("show"); };
        hooks.hideBanner = [this] { banner.push_back("hide"); };
        hooks.onRateUsShow = [this] { ++rateUsShows; };
        m_layouts = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Subscribe(
            [this](std::string_view name, bool active) {
                // Closings are dropped, so `opened` lists only the layouts switched on, in order,
                // and says nothing about which are still up.
                if (active) {
                    opened.emplace_back(name);
                }
            });
        m_next = GameplayEvents::OnPlayNextLevel().Subscribe([this] { ++playNext; });
        MapTools::Skipped = false;
    }
    // No module registry is made here: the performance controller's lookup
    // of the frame-rate module asserts, once, at every start of the module.
    void InitModule()
    {
        pbtest::ExpectAssertions missingModule;
        module.ModuleInit();
        EXPECT_EQ(missingModule.Count(), 1u);
    }
    void TearDown() override
    {
        // Some tests have already destroyed the module and the last one never starts it, so
        // `ModuleDestroy` has to accept a second call and a call without `ModuleInit`.
        module.ModuleDestroy();
        Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        GameplayEvents::OnPlayNextLevel().Unsubscribe(m_next);
        GameProcessModule::CurrentHooks() = {};
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        // `m_data` is a member and dies after this method, so the global pointer to it is cleared
        // first.
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        MapTools::Skipped = false;
        eng::SettingsStore::Main().OpenInMemory();
    }
    // Call it before `InitModule`, since the banner and the rate-us prompt are already decided
    // while the module starts. Tests that are not about the prompt pass -1 for the level.
    void Configure(bool bannerAtGameplay, bool bannerAtFinish, int showRateAtLevel)
    {
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->isBannerAtGameplay = bannerAtGameplay;
        config->isBannerAtFinish = bannerAtFinish;
        config->showRateAtLevel = showRateAtLevel;
        Game::Config::LumenoConfig::SetCurrent(config);
    }
    Game::Data::PlayerData& Profile() { return m_data.PlayerData(); }

    // Members are destroyed in reverse order, so `m_data` goes before `module`; the module must
    // therefore be shut down in `TearDown`, while its data still exists.
    GameProcessModule module;
    StreakRecord* streak = nullptr;
    std::vector<std::string> banner;
    std::vector<std::string> opened;
    int rateUsShows = 0;
    int playNext = 0;

private:
    DataModule m_data;
    std::uint64_t m_layouts = 0;
    std::uint64_t m_next = 0;
};

}  // namespace

TEST_F(GameProcessModuleTest, TheBannerShowsAtEntryAndReloadAndFollowsTheConfigurationOnInputAndFirstBall)
{
    struct Case {
        bool atGameplay;
        bool atFinish;
        // One entry for each moment in turn: module start, player input, first ball, reload.
        std::vector<std::string> expected;
    };
    // In the last row the start shows the banner, input shows it because `atGameplay` is true, the
    // first ball hides it because `atFinish` is false, and the reload shows it again.
    const Case cases[] = {
        {false, false, {"show", "hide", "hide", "show"}},
        {true, true, {"show", "show", "show", "show"}},
        {true, false, {"show", "show", "hide", "show"}},
    };
    for (const Case& c : cases) {
        Configure(c.atGameplay, c.atFinish, -1);
        // Only `banner` is emptied for each case; `opened` keeps growing, so the HUD check below
        // covers the earlier cases as well.
        banner.clear();
        eng::LogCapture log;  // the scene has no map module here
        InitModule();
        GameplayEvents::SendOnPlayerInput();
        GameplayEvents::SendFirstBallCollectedEvent();
        Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
        module.ModuleDestroy();
        EXPECT_EQ(banner, c.expected) << c.atGameplay << c.atFinish;
        EXPECT_EQ(std::count(opened.begin(), opened.end(), "MainMenuLayout"), 0);  // the HUD closed
        // Gone with the module: nothing more.
        GameplayEvents::SendOnPlayerInput();
        // A module still subscribed would have added a show or a hide for this input, whatever the
        // configuration.
        EXPECT_EQ(banner.size(), c.expected.size());
    }
}

TEST_F(GameProcessModuleTest, InVideoModeTheHudStaysUpAsTheFirstBallReachesThePot)
{
    Configure(false, false, -1);
    eng::LogCapture log;
    // Set before the module starts; without this hook the same first ball leaves `MainMenuLayout`
    // unopened, as the banner test checks.
    GameProcessModule::CurrentHooks().videoModeEnabled = [] { return true; };
    InitModule();
    GameplayEvents::SendFirstBallCollectedEvent();
    EXPECT_EQ(opened, (std::vector<std::string>{"MainMenuLayout"}));
}

TEST_F(GameProcessModuleTest, TheRateUsPromptIsMarkedOnceAtItsLevelAndOffersCanKeepTheScreenAway)
{
    // Level 0 is where a fresh profile stands, so the prompt falls due at the first start.
    Configure(false, false, 0);
    eng::LogCapture log;
    // With offers disabled the profile is still marked and the hook still runs; only
    // `RateAppLayout` stays closed, which is why the three are checked separately.
    Core::Debug::DebugVariables::IsDisableOffers = true;
    InitModule();
    EXPECT_TRUE(Profile().IsRateUsShown());
    EXPECT_EQ(rateUsShows, 1);
    module.ModuleDestroy();
    InitModule();  // the next level: already shown
    EXPECT_EQ(rateUsShows, 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "RateAppLayout"), 0);
    // The flag is static and `TearDown` does not touch it, so it would leak into later tests if
    // this were left out.
    Core::Debug::DebugVariables::Reset();
}

TEST_F(GameProcessModuleTest, AFailureWithAStreakToLoseAsksTheWinStreakScreenFirst)
{
    Configure(false, false, -1);
    eng::LogCapture log;
    InitModule();
    const int level = Profile().UserLevel();

    // No streak: the level-failed screen at once.
    GameplayEvents::SendLevelFailedEvent();
    EXPECT_EQ(opened, (std::vector<std::string>{"LevelFailedLayoutNew"}));

    // A streak let go: then the level-failed screen.
    opened.clear();
    streak->progress = true;
    // Running out of balls has to take the same route as a failed level, so this half of the test
    // uses the other event.
    GameplayEvents::SendNotEnoughBallsEvent();
    EXPECT_EQ(opened, (std::vector<std::string>{"WinStreakLayout"}));
    // False means the streak is given up; the level-failed screen that was held back now follows,
    // and no next level starts.
    FeatureRecords::OnWinStreakLayoutClose().Send(false);
    EXPECT_EQ(opened, (std::vector<std::string>{"WinStreakLayout", "LevelFailedLayoutNew"}));
    EXPECT_EQ(playNext, 0);

    // A streak kept: the level is skipped, the player advances, without a
    // win-streak count, and the next level starts; the handler ran once.
    opened.clear();
    // `progress` is still true from the step above, so this failure asks about the streak again.
    GameplayEvents::SendLevelFailedEvent();
    FeatureRecords::OnWinStreakLayoutClose().Send(true);
    // The second answer must find no handler: if one were left, the level would rise by 2 and
    // `playNext` would reach 2.
    FeatureRecords::OnWinStreakLayoutClose().Send(true);
    EXPECT_TRUE(MapTools::Skipped);
    EXPECT_EQ(Profile().UserLevel(), level + 1);
    EXPECT_EQ(streak->completed, 0);
    EXPECT_EQ(playNext, 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"WinStreakLayout"}));
}

TEST_F(GameProcessModuleTest, ACompletedNormalLevelCountsTowardsTheStreakAndASkippedOneDoesNot)
{
    MapTools::Completed = true;
    // The module is not started here; the call reaches the streak record through the data module
    // set in `SetUp`.
    Game::Levels::LevelTools::IncrementCurrentAndUserLevel(true);
    EXPECT_EQ(streak->completed, 1);
    MapTools::Completed = false;
    MapTools::Skipped = true;
    Game::Levels::LevelTools::IncrementCurrentAndUserLevel(true);
    EXPECT_EQ(streak->completed, 1);
    // Both calls advance the player, the skipped level included, so the level ends at 2 while the
    // streak count stays at 1.
    EXPECT_EQ(Profile().UserLevel(), 2);
}
