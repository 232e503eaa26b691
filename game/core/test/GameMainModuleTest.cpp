/*
 * Exercises the module that CreateAppController builds on the main world: how many physics steps
 * it makes per engine tick, and when a return from pause asks for an interstitial. The fixture
 * swaps the interstitial hook for one that only records the placement, so the tests read a vector.
 * The world, settings store, hooks, configuration and event state are shared by the process, which
 * is why TearDown puts them back one by one.
 */
#include "game/core/GameMainModule.h"

#include "game/core/AppModulesInit.h"
#include "game/core/KoviCore.h"
#include "game/core/LumenoConfig.h"
#include "game/core/StartupHooks.h"

#include "eng/app/AppEvents.h"
#include "eng/app/Engine.h"
#include "eng/physics/Physics2D.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include "LoggerChannelsReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Core::Startup::StartupHooks;
using Game::MainModule::GameMainModule;

namespace {

class GameMainModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        StartupHooks::Reset();
        // The lambda captures this fixture, so the Reset in TearDown has to drop it before the
        // fixture dies.
        StartupHooks::Current().showInterstitial = [this](std::string_view placement) {
            shown.emplace_back(placement);
        };
        module = Core::Startup::AppModulesInit::CreateAppController(eng::World::Main());
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        Core::CoreMain::KoviCore::CoreReset();
        eng::AppEvents::ResetState();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        StartupHooks::Reset();
        SwitchLoggerChannelsBackOn();
    }

    eng::Engine engine;
    GameMainModule* module = nullptr;
    std::vector<std::string> shown;
};

TEST_F(GameMainModuleTest, EachPhysicsTickStepsTheWorldTwice)
{
    eng::Physics2D& physics = eng::Physics2D::Main();
    EXPECT_FALSE(physics.autoSimulation());
    ASSERT_NE(module->globalManager(), nullptr);
    engine.RunFrame(0.001);  // the module starts
    for (const double frame : {0.02, 0.05, 0.01}) {
        const std::uint64_t before = physics.stepCount();
        engine.RunFrame(frame);
        // The number of ticks depends on the frame length, so the expected steps scale with it:
        // two ticks must add four steps, no tick must add none.
        EXPECT_EQ(physics.stepCount() - before, 2u * static_cast<unsigned>(engine.lastFrameTicks())) << frame;
    }
}

TEST_F(GameMainModuleTest, AnInterstitialOnResumeOnlyWhenTheConfigurationAsks)
{
    eng::AppEvents::NotifyPause(true);
    eng::AppEvents::NotifyPause(false);
    EXPECT_TRUE(shown.empty());

    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->enableInterstitialOnAppMaximize = true;
    Game::Config::LumenoConfig::SetCurrent(config);
    eng::AppEvents::NotifyPause(true);
    // Going into the pause must stay silent; the placement is expected only after the resume that
    // follows.
    EXPECT_TRUE(shown.empty());
    eng::AppEvents::NotifyPause(false);
    EXPECT_EQ(shown, (std::vector<std::string>{"ad_interstitial_app_maximized"}));
}

}  // namespace
