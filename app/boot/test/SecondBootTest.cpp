// Two whole-game runs in one process, the second after the first was
// detached and shut down (as a benchmark's repetitions do): the second must
// start from nothing the first left behind.

#include "GameBootScenario.h"

#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/KoviCore.h"

#include "TempDir.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct RunResult {
    bool started = false;
    std::size_t modules = 0;  // in both of the registry's lists, after start-up
    bool gameStates = false;
};

RunResult RunGame(const std::filesystem::path& data)
{
    using Core::GlobalManager::GlobalManager;
    RunResult result;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = data;
    options.seed = 3;
    pbtest::GameBootScenario scenario(options);
    result.started = scenario.Start();
    if (!result.started) {
        return result;
    }
    // Start-up waits for loads on worker threads: frames run until the game
    // states are up (a short real wait per frame once the usual 240 frames
    // have passed, for a loaded machine).
    scenario.RunFrames(240);
    for (int frame = 0; frame < 20000 && !GlobalManager::HasModule<Core::GameStates::GameStatesModule>();
         ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scenario.RunFrames(1);
    }
    if (GlobalManager::modulesController() != nullptr) {
        result.modules = GlobalManager::modulesController()->Count() +
                         GlobalManager::updateableModulesController()->Count();
    }
    result.gameStates = GlobalManager::HasModule<Core::GameStates::GameStatesModule>();
    scenario.Stop();
    return result;
}

TEST(SecondBootTest, ASecondRunInTheSameProcessStartsAfreshAndShutsDownClean)
{
    eng::Log::SetStderrEnabled(false);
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
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
