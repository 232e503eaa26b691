/*
 * Starts the core's modules and checks which ones exist, in what order they come up and who
 * creates them. The upper layers can supply startup steps through StartupHooks; where the settings
 * and background loader hooks are empty, placeholder modules are registered instead. The fixture
 * initialises the global manager first, and a test puts its hooks or a ready-made data module in
 * place before it calls CoreModulesInit.
 */
#include "game/core/KoviCore.h"

#include "game/core/BackgroundLoaderModulePlaceholder.h"
#include "game/core/DataModule.h"
#include "game/core/FPSModule.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/LoggerModule.h"
#include "game/core/Modules.h"
#include "game/core/SettingsModulePlaceholder.h"
#include "game/core/StartupHooks.h"
#include "game/core/WaiterModule.h"

#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include "LoggerChannelsReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::CoreMain::KoviCore;
using Core::GlobalManager::GlobalManager;
using Core::Startup::StartupHooks;

namespace {

class KoviCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        StartupHooks::Reset();
        eng::World::Main().CreateObject("AppController");
        KoviCore::CoreGlobalManagerInit();
    }
    void TearDown() override
    {
        KoviCore::CoreDestroy();
        eng::World::Main().Clear();
        KoviCore::CoreReset();
        // Hooks are process-wide, and those of the ordering test refer to a vector local to it, so
        // they must not reach the next test.
        StartupHooks::Reset();
        SwitchLoggerChannelsBackOn();
    }
};

TEST_F(KoviCoreTest, WithoutHooksStandInsTakeTheUpperLayersSteps)
{
    KoviCore::CoreModulesInit();
    EXPECT_TRUE(GlobalManager::HasModule<Core::Logger::LoggerModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::Waiter::WaiterModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::CoreMain::SettingsModulePlaceholder>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::CoreMain::BackgroundLoaderModulePlaceholder>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::FPS::FPSModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::GameStates::GameStatesModule>());
    EXPECT_NE(Core::Modules::DataModule(), nullptr);
    EXPECT_NE(Core::Modules::InputModule(), nullptr);
}

TEST_F(KoviCoreTest, HookedStepsRunInOrderBetweenTheDataAndTheFrameRateModules)
{
    std::vector<std::string> steps;
    // Builds a hook that, when the startup calls it, checks its place in the sequence, data module
    // there and frame rate module not yet, and then notes its name.
    auto step = [&steps](const char* name) {
        return [&steps, name] {
            EXPECT_NE(Core::Modules::DataModule(), nullptr) << name;
            EXPECT_FALSE(GlobalManager::HasModule<Core::FPS::FPSModule>()) << name;
            steps.emplace_back(name);
        };
    };
    StartupHooks& hooks = StartupHooks::Current();
    hooks.createSettingsModule = step("settings");
    hooks.createAdsModule = step("ads");
    hooks.createBackgroundLoaderModule = step("background loader");
    hooks.initAnalytics = step("analytics");
    hooks.createNotificationsModule = step("notifications");
    KoviCore::CoreModulesInit();
    EXPECT_EQ(steps, (std::vector<std::string>{"settings", "ads", "background loader", "analytics",
                                               "notifications"}));
    // A hook takes over the whole step: the ones above register nothing, and no placeholder fills
    // in for them.
    EXPECT_FALSE(GlobalManager::HasModule<Core::CoreMain::SettingsModulePlaceholder>());
    EXPECT_FALSE(GlobalManager::HasModule<Core::CoreMain::BackgroundLoaderModulePlaceholder>());
}

TEST_F(KoviCoreTest, ARegisteredDataModuleIsKept)
{
    auto* data = GlobalManager::CreateModule<Game::Data::DataModule>(false, true);
    Core::Modules::SetDataModule(data);
    KoviCore::CoreModulesInit();
    EXPECT_EQ(Core::Modules::DataModule(), data);
    int dataModules = 0;
    for (std::size_t i = 0; i < GlobalManager::modulesController()->Count(); ++i) {
        // Counts by address, so 1 means the module made above is neither dropped nor registered
        // again by the startup.
        dataModules += GlobalManager::modulesController()->At(i) == data ? 1 : 0;
    }
    EXPECT_EQ(dataModules, 1);
}

}  // namespace
