// Two whole-game runs in one process, the second after the first was
// detached and shut down (as a benchmark's repetitions do): the second must
// start from nothing the first left behind.

#include "app/boot/GameComposition.h"
#include "app/boot/RecordingPlatforms.h"

#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/KoviCore.h"

#include "platform/analytics/DependencyStatus.h"
#include "platform/analytics/RecordingAnalyticsSdk.h"

#include "TempDir.h"

#include "eng/app/AppPaths.h"
#include "eng/app/Application.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

struct RunResult {
    bool started = false;
    std::size_t modules = 0;  // in both of the registry's lists, after start-up
    bool gameStates = false;
};

RunResult RunGame(const std::filesystem::path& data)
{
    RunResult result;
    eng::ApplicationOptions options;
    options.headless = true;
    options.dataDir = data.string();
    options.seed = 3;
    eng::Application app(options);
    result.started = app.Start();
    if (!result.started) {
        return result;
    }
    app.AttachScreen(nullptr);
    Pinbloom::RecordingPlatforms platforms = Pinbloom::RecordingPlatforms::Make(eng::MainThreadQueue::Main());
    Platform::RecordingAnalyticsSdk& analyticsCalls = *platforms.analytics;
    Pinbloom::BootOptions boot;
    boot.dataFolder = data;
    boot.packagedConfigFolder = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
    Pinbloom::GameComposition game(boot, std::move(platforms.set));
    game.Boot(eng::World::Main());
    using Core::GlobalManager::GlobalManager;
    // Start-up waits for loads on worker threads: frames run until the game
    // states are up (a short real wait per frame once the usual 240 frames
    // have passed, for a loaded machine).
    for (int frame = 0; frame < 240 || (frame < 20000 && !GlobalManager::HasModule<Core::GameStates::GameStatesModule>());
         ++frame) {
        app.engine().RunFrame(1.0 / 60.0);
        analyticsCalls.CompleteDependencyCheck(Platform::DependencyStatus::Available);
        if (frame >= 240) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (GlobalManager::modulesController() != nullptr) {
        result.modules = GlobalManager::modulesController()->Count() +
                         GlobalManager::updateableModulesController()->Count();
    }
    result.gameStates = GlobalManager::HasModule<Core::GameStates::GameStatesModule>();
    game.Detach();
    app.Shutdown();
    return result;
}

TEST(SecondBootTest, ASecondRunInTheSameProcessStartsAfreshAndShutsDownClean)
{
    eng::Log::SetStderrEnabled(false);
    eng::AppPaths::SetReadOnlyDataPath(PINBLOOM_ASSETS_DIR);
    eng::LogCapture log;
    pbtest::TempDir first;
    pbtest::TempDir second;

    const RunResult one = RunGame(first.Path());
    ASSERT_TRUE(one.started);
    EXPECT_TRUE(one.gameStates);
    // Shutdown leaves no registry behind.
    EXPECT_FALSE(Core::CoreMain::KoviCore::globalManagerInitialized());
    EXPECT_EQ(Core::GlobalManager::GlobalManager::GetInstance(), nullptr);

    const RunResult two = RunGame(second.Path());
    ASSERT_TRUE(two.started);
    EXPECT_TRUE(two.gameStates);
    EXPECT_EQ(two.modules, one.modules);
    EXPECT_FALSE(log.Contains("already presented in the modules list"));

    eng::AppPaths::SetReadOnlyDataPath({});
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
