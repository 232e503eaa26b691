#include "game/core/KoviCore.h"

#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "game/core/DataModule.h"
#include "game/core/FPSModule.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/LoggerModule.h"
#include "game/core/Modules.h"
#include "game/core/WaiterModule.h"

#include <gtest/gtest.h>

TEST(KoviCoreTest, CoreModulesInitCreatesTheBuiltCoreModules)
{
    eng::SettingsStore::Main().OpenInMemory();
    eng::SceneObject& app = eng::World::Main().CreateObject("AppController");
    Core::CoreMain::KoviCore::CoreGlobalManagerInit();
    Core::CoreMain::KoviCore::CoreModulesInit();

    using Core::GlobalManager::GlobalManager;
    EXPECT_TRUE(GlobalManager::HasModule<Core::Logger::LoggerModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::Waiter::WaiterModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::FPS::FPSModule>());
    EXPECT_TRUE(GlobalManager::HasModule<Core::GameStates::GameStatesModule>());
    ASSERT_NE(Core::Modules::DataModule(), nullptr);

    Core::CoreMain::KoviCore::CoreDestroy();
    eng::World::Main().DestroyImmediate(&app);
    eng::World::Main().RunDestroy();
}
