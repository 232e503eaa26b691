/*
 * Boots the game from its loader scene to the first gameplay or gallery state and checks the
 * order, timing and side effects on the way. StartupHooks stands between the boot code and outside
 * services: the fixture's hooks report readiness, hold back the asset system's completion and
 * record each call with its game time. A test sets up the store and hooks, calls Boot, runs frames
 * until a recorded call appears, then inspects the record, the loader bar, the module lists or the
 * log. ShutDown makes it possible to boot again within one test while the settings store keeps its
 * contents.
 */
#include "game/core/AppModulesInit.h"
#include "game/core/ChannelLogger.h"
#include "game/core/GameBoot.h"
#include "game/core/GameMainModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/KoviCore.h"
#include "game/core/LoaderController.h"
#include "game/core/LoaderData.h"
#include "game/core/Localization.h"
#include "game/core/LoggerChannels.h"
#include "game/core/ModulesListController.h"
#include "game/core/SaveModule.h"
#include "game/core/StartupHooks.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"

#include "LoggerChannelsReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Core::CoreMain::KoviCore;
using Core::Save::SaveModule;
using Core::Startup::GameBoot;
using Core::Startup::LoaderController;
using Core::Startup::LoaderData;
using Core::Startup::StartupHooks;
using Events::GameStateEvents::GameStateEvents;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Boots the game on the main world with recording hooks. The SDK is ready
// when sdkReady is set; the asset system when assetsDone was called (the
// hook keeps the completion), unless a test empties that hook.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        InstallHooks();
        // The order matters: TearDown unsubscribes by position, gameplay at 0 and gallery at 1.
        m_subscriptions = {
            GameStateEvents::OnEnterGameplayState().Subscribe([this] { Record("gameplay"); }),
            GameStateEvents::OnEnterGalleryState().Subscribe([this] { Record("gallery"); }),
        };
    }
    void TearDown() override
    {
        GameStateEvents::OnEnterGameplayState().Unsubscribe(m_subscriptions[0]);
        GameStateEvents::OnEnterGalleryState().Unsubscribe(m_subscriptions[1]);
        // The world is torn down while the hooks are still installed, and only then are they
        // reset, so objects that die here still find this fixture's hooks.
        ShutDown();
        StartupHooks::Reset();
        Core::I18n::Localization::Reset();
        SwitchLoggerChannelsBackOn();
        Core::Logger::ChannelLogger::SetLogger(nullptr);  // the boot sink, when no logger module replaced it
    }

    // The hooks capture this fixture, so they may not outlive it; TearDown resets them. Tests
    // replace single hooks after this has run and before Boot.
    void InstallHooks()
    {
        StartupHooks::Reset();
        StartupHooks& hooks = StartupHooks::Current();
        hooks.sdkInitialized = [this] { return sdkReady; };
        // Keeps the completion instead of calling it, so the asset system counts as unready until
        // a test calls assetsDone.
        hooks.initializeAssetSystem = [this](std::function<void()> done) { assetsDone = std::move(done); };
        hooks.configVersion = [] { return std::string("7"); };
        hooks.registerAnalyticsHandlers = [this] { Record("handlers"); };
        hooks.tryRequestNotificationsAuthorization = [this] { Record("notifications"); };
        hooks.trackLoadingGameplayScene = [this] { Record("loading"); };
        hooks.trackFirstGameStart = [this](const std::string& version) { Record("first start " + version); };
        hooks.trackGameStart = [this](const std::string& version) { Record("start " + version); };
    }
    void Boot()
    {
        // Scenes have to be registered before Start, which needs to find the loader scene by then.
        GameBoot::RegisterScenes(eng::World::Main());
        GameBoot::Start(eng::World::Main());
    }
    // What a quit does to the process's objects, and the core's statics.
    void ShutDown()
    {
        eng::World::Main().Clear();
        KoviCore::CoreReset();
        eng::TweenManager::Main().KillAll();
    }
    void Record(std::string what)
    {
        // calls and times run in parallel, index for index. Clear both together whenever TimeOf
        // will be used afterwards, or names will pair with the wrong times.
        calls.push_back(what);
        times.push_back(eng::Time::time);
    }
    // Returns the time of the first matching call. A missing name fails the test without stopping
    // it, and -1 is returned so that the caller can go on.
    double TimeOf(const std::string& what) const
    {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == what) {
                return times[i];
            }
        }
        ADD_FAILURE() << "never called: " << what;
        return -1.0;
    }
    bool Called(const std::string& what) const
    {
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
    // The time of the loader's first frame.
    double RunToLoader()
    {
        // The instance must exist and have started; existence alone could be seen before its first
        // frame. Ten frames is the limit.
        const bool started = engine.RunUntil(
            [] { return LoaderController::instance() != nullptr && LoaderController::instance()->started(); },
            10, kFrame);
        EXPECT_TRUE(started);
        return eng::Time::time;
    }
    bool RunUntilCalled(const std::string& what, double seconds)
    {
        // The cast truncates, so one frame is added to cover the whole span: 0.25 s gives 16
        // frames and 1 s gives about 61.
        return engine.RunUntil([&] { return Called(what); }, static_cast<int>(seconds / kFrame) + 1, kFrame);
    }
    // Needs a live loader, so call it only between RunToLoader and the change to the next scene.
    float BarFill() const { return LoaderController::instance()->loaderBar->fillAmount; }

    eng::Engine engine;
    bool sdkReady = false;
    std::function<void()> assetsDone;
    std::vector<std::string> calls;
    std::vector<double> times;

private:
    std::vector<std::uint64_t> m_subscriptions;
};

TEST_F(StartupTest, ServicesReadyAtOnceRunTheSequenceOnItsTimes)
{
    sdkReady = true;
    StartupHooks::Current().initializeAssetSystem = nullptr;  // ready on the next frame
    Boot();
    const double loaderStart = RunToLoader();
    ASSERT_TRUE(RunUntilCalled("gameplay", 1.0));

    // The first look at the services is one poll interval after the loader's first frame.
    EXPECT_GE(TimeOf("handlers") - loaderStart, 0.2 - 1e-6);
    // A timed step is noticed on a frame boundary, so it may come up to one frame late but not
    // early. The 1e-6 absorbs rounding in the summed frame times.
    EXPECT_LT(TimeOf("handlers") - loaderStart, 0.2 + kFrame + 1e-6);
    EXPECT_NEAR(TimeOf("loading") - TimeOf("handlers"), 0.1, kFrame + 1e-6);
    // The cover before the first state is the short one, not the overlay's 0.2 s.
    EXPECT_LE(TimeOf("gameplay") - TimeOf("loading"), 0.01 + kFrame + 1e-6);
    EXPECT_EQ(calls, (std::vector<std::string>{"handlers", "notifications", "loading", "first start 7",
                                               "start 7", "gameplay"}));
}

TEST_F(StartupTest, NothingHappensUntilBothServicesAreReadyThenTheBarIsFull)
{
    // Both orders of readiness are tried, since either service alone must leave the boot waiting.
    for (const bool sdkFirst : {true, false}) {
        SCOPED_TRACE(sdkFirst ? "SDK first" : "assets first");
        calls.clear();
        times.clear();
        sdkReady = sdkFirst;
        Boot();
        RunToLoader();
        if (!sdkFirst) {
            ASSERT_TRUE(assetsDone);
            assetsDone();
        }
        // Two seconds, about ten poll intervals of 0.2 s, in which a boot that ignored the missing
        // service would have shown itself.
        engine.RunFrames(120, kFrame);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(eng::World::Main().Find("AppController"), nullptr);
        // While waiting, the bar has moved off its start but stops short of full.
        EXPECT_GT(BarFill(), 0.1f);
        EXPECT_LT(BarFill(), 0.95f);

        if (sdkFirst) {
            assetsDone();
        } else {
            sdkReady = true;
        }
        // Readiness is noticed at the next poll, at most 0.2 s away, so 0.25 s leaves a few frames
        // to spare.
        ASSERT_TRUE(RunUntilCalled("handlers", 0.25));
        EXPECT_EQ(BarFill(), 1.0f);
        engine.RunFrames(3, kFrame);
        // Checked again after three frames because the waiting animation must not pull the full
        // bar back.
        EXPECT_EQ(BarFill(), 1.0f);
        EXPECT_NE(eng::World::Main().Find("AppController"), nullptr);
        ShutDown();
    }
}

TEST_F(StartupTest, TheFirstStateFollowsTheLevelThresholdAndTheMigrationMark)
{
    struct Case {
        int userLevel;
        bool migrationMark;
        const char* state;
    };
    // Level 18 is the last that starts in gameplay and 19 the first that starts in the gallery.
    // The migration mark leads to the gallery even at level 0.
    for (const Case& c :
         {Case{18, false, "gameplay"}, Case{19, false, "gallery"}, Case{0, true, "gallery"}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.userLevel << (c.migrationMark ? " marked" : ""));
        // Each case gets an empty store, so neither a level nor a mark carries over from the case
        // before.
        eng::SettingsStore::Main().OpenInMemory();
        SaveModule::SaveInt("UserLevel", c.userLevel, true);
        if (c.migrationMark) {
            SaveModule::SaveInt("NewMetaMigrSoft", 500, true);
        }
        calls.clear();
        sdkReady = true;
        StartupHooks::Current().initializeAssetSystem = nullptr;
        Boot();
        ASSERT_TRUE(engine.RunUntil([this] { return Called("gameplay") || Called("gallery"); }, 120, kFrame));
        // The run stops on the frame that records the state, so that state is the last entry.
        EXPECT_EQ(calls.back(), c.state);
        ShutDown();
    }
}

TEST_F(StartupTest, OnlyTheFirstStartIsMarkedAndReportedAsSuch)
{
    sdkReady = true;
    StartupHooks::Current().initializeAssetSystem = nullptr;
    Boot();
    ASSERT_TRUE(RunUntilCalled("gameplay", 1.0));
    // The two reports may share a frame and thus a time; the small margin turns the comparison
    // into "not later than".
    EXPECT_LT(TimeOf("first start 7"), TimeOf("start 7") + 1e-9);
    EXPECT_EQ(LoaderData::GetInitialVersion(), "7");

    // ShutDown leaves the settings store alone, so the second boot finds the first one's mark. It
    // reports an ordinary start with version 8, while the initial version stays 7.
    ShutDown();
    calls.clear();
    StartupHooks::Current().configVersion = [] { return std::string("8"); };
    Boot();
    ASSERT_TRUE(RunUntilCalled("gameplay", 1.0));
    EXPECT_FALSE(Called("first start 8"));
    EXPECT_TRUE(Called("start 8"));
    EXPECT_EQ(LoaderData::GetInitialVersion(), "7");
}

TEST(LoaderDataTest, MarkingKeepsTheFirstVersionAndFlushes)
{
    eng::SettingsStore::Main().OpenInMemory();
    EXPECT_TRUE(LoaderData::IsFirstGameStart());
    // Saving with true leaves the change unflushed, as the next line confirms. The mark must then
    // flush this pending value along with its own.
    SaveModule::SaveInt("SomethingUnflushed", 1, true);
    ASSERT_TRUE(eng::SettingsStore::Main().HasUnflushedChanges());
    LoaderData::MarkFirstGameStart("1.2");
    EXPECT_FALSE(eng::SettingsStore::Main().HasUnflushedChanges());
    // A second mark is ignored: the initial version stays 1.2.
    LoaderData::MarkFirstGameStart("2.0");
    EXPECT_FALSE(LoaderData::IsFirstGameStart());
    EXPECT_EQ(LoaderData::GetInitialVersion(), "1.2");
}

TEST_F(StartupTest, ModulesAreInitializedAndListedInTheirOrder)
{
    sdkReady = true;
    StartupHooks::Current().initializeAssetSystem = nullptr;
    // As in a fresh process, where a channel met for the first time is on.
    Core::Logger::ChannelLogger::SetChannel(Core::Logger::LoggerChannels::CHANNEL_INITIALIZATION, true);
    // Capturing has to begin before Boot, since the first module lines are logged during startup.
    eng::LogCapture capture;
    Boot();
    ASSERT_TRUE(RunUntilCalled("gameplay", 1.0));
    engine.RunFrames(3, kFrame);  // the gameplay scene loads

    std::vector<std::string> initialized;
    for (const auto& entry : capture.Entries()) {
        const std::string& line = entry.message;
        if (line.rfind("[Initialization]", 0) == 0 && line.find(" initialized") != std::string::npos &&
            line.find("ModulesListController") == std::string::npos) {
            // The prefix "[Initialization]" is 16 characters long and the module id follows it
            // directly. For Core.Logger.LoggerModule, " initialized" is found at 40, so 24
            // characters are taken from position 16.
            initialized.push_back(line.substr(16, line.find(" initialized") - 16));
        }
    }
    // The root module's line, then the logger module's and its channel
    // table's, which switches "[Initialization]" off; the registration order
    // below is the order of the remaining initialisations.
    EXPECT_EQ(initialized,
              (std::vector<std::string>{"Game.MainModule.GameMainModule", "Core.Logger.LoggerModule",
                                        "Core.Logger.LoggerChannels"}));

    // Turns a module list into its ids, keeping the list's order, so that a failed comparison
    // prints readable names.
    auto ids = [](const Core::GlobalManager::ModulesListController* list) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < list->Count(); ++i) {
            out.push_back(list->At(i)->GetModuleId());
        }
        return out;
    };
    using Core::GlobalManager::GlobalManager;
    // Modules that need updates are kept in a list of their own, apart from the rest; both lists
    // are compared in full, so adding or reordering a module means editing these expectations.
    EXPECT_EQ(ids(GlobalManager::updateableModulesController()),
              (std::vector<std::string>{"Core.GameStates.MergeModulePlaceholder",
                                        "Core.GameStates.RoomModulePlaceholder",
                                        "Core.VirtualInput.InputModule", "Core.FPS.FPSModule"}));
    EXPECT_EQ(
        ids(GlobalManager::modulesController()),
        (std::vector<std::string>{
            "Core.GameStates.SplashModulePlaceholder", "Core.GameStates.GameProcessModulePlaceholder",
            "Core.Logger.LoggerModule", "Core.Waiter.WaiterModule", "Core.FilesLoader.BundleLoaderModule",
            "Game.Data.DataModule", "Core.CoreMain.SettingsModulePlaceholder",
            "Core.CoreMain.BackgroundLoaderModulePlaceholder", "Core.GameStates.GameStatesModule"}));
}

TEST_F(StartupTest, TheGameModulesAreCreatedOnce)
{
    sdkReady = true;
    StartupHooks::Current().initializeAssetSystem = nullptr;
    Boot();
    ASSERT_TRUE(RunUntilCalled("handlers", 1.0));
    // Two further attempts to create the modules, one through the loader and one through a
    // component as a scene opened without the loader would use. Neither may build a second set,
    // and the component must be gone after two frames.
    LoaderController::instance()->LoadGameModules();
    eng::World::Main().CreateObject("SceneStartedDirectly").AddComponent<Core::Startup::AppModulesInit>();
    engine.RunFrames(2, kFrame);

    EXPECT_EQ(std::count(calls.begin(), calls.end(), "notifications"), 1);
    EXPECT_EQ(eng::World::Main().FindObjectsOfType<Game::MainModule::GameMainModule>().size(), 1u);
    EXPECT_EQ(eng::World::Main().FindObjectOfType<Core::Startup::AppModulesInit>(), nullptr);
}

// Sets the flag one frame after it starts, so a true flag proves that the scheduler resumed the
// routine. The bool is reached through a pointer and must outlive the routine.
eng::Routine SetFlag(bool* flag)
{
    co_await eng::NextFrame();
    *flag = true;
}

TEST_F(StartupTest, LoaderRoutinesNeedALiveLoader)
{
    sdkReady = true;
    // The default hook holds back the asset completion, so the boot waits in the loader and its
    // instance stays alive for the first half of the test.
    Boot();
    RunToLoader();
    bool ran = false;
    EXPECT_FALSE(LoaderController::StartLoaderRoutine(SetFlag(&ran)).IsNull());
    engine.RunFrame(kFrame);
    EXPECT_TRUE(ran);

    // Leaving the loader scene destroys the loader and clears its instance.
    eng::World::Main().LoadSceneNow("Gallery");
    EXPECT_EQ(LoaderController::instance(), nullptr);
    eng::LogCapture capture;
    ran = false;
    // Without a loader the routine is refused: the handle is null, one message is logged, and the
    // body does not run even after two frames.
    EXPECT_TRUE(LoaderController::StartLoaderRoutine(SetFlag(&ran)).IsNull());
    engine.RunFrames(2, kFrame);
    EXPECT_FALSE(ran);
    EXPECT_EQ(capture.Count("Unable to start coroutine, instance missing"), 1u);
}

}  // namespace
