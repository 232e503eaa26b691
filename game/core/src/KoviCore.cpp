#include "game/core/KoviCore.h"

#include "game/core/DataModule.h"
#include "game/core/FPSModule.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/LoggerModule.h"
#include "game/core/Modules.h"
#include "game/core/WaiterModule.h"

#include <memory>

namespace Core::CoreMain {

namespace {

std::unique_ptr<GlobalManager::GlobalManager> g_globalManager;
bool g_globalManagerInitialized = false;

}  // namespace

void KoviCore::CoreGlobalManagerInit()
{
    if (g_globalManagerInitialized) {
        return;
    }
    g_globalManager = std::make_unique<GlobalManager::GlobalManager>();
    g_globalManager->ModuleInit();
    g_globalManagerInitialized = true;
}

void KoviCore::CoreModulesInit()
{
    using GlobalManager::GlobalManager;
    GlobalManager::CreateModule<Logger::LoggerModule>(false, true);
    GlobalManager::CreateModule<Waiter::WaiterModule>(false, true);
    Modules::SetInputModule(GlobalManager::CreateModule<VirtualInput::InputModule>(true, true));
    // Step 4, the asset-bundle loader, is not built: assets come from the catalogue.
    Modules::SetDataModule(GlobalManager::CreateModule<Game::Data::DataModule>(false, true));
    // Steps 6 to 10 (settings, ads, background loader, analytics mediator,
    // notifications) join here as their areas build them.
    GlobalManager::CreateModule<FPS::FPSModule>(true, true);
    GlobalManager::CreateModule<GameStates::GameStatesModule>(false, true);
}

void KoviCore::RunCurrentGameSate()
{
    using GlobalManager::GlobalManager;
    if (GlobalManager::HasModule<GameStates::GameStatesModule>()) {
        GlobalManager::GetModule<GameStates::GameStatesModule>()->RunCurrentGameState();
    }
}

void KoviCore::CoreUpdate()
{
    if (g_globalManager) {
        g_globalManager->ModuleUpdate();
    }
}

void KoviCore::CoreDestroy()
{
    if (g_globalManager) {
        g_globalManager->ModuleDestroy();
    }
}

GlobalManager::GlobalManager* KoviCore::globalManager()
{
    return g_globalManager.get();
}

bool KoviCore::globalManagerInitialized()
{
    return g_globalManagerInitialized;
}

}  // namespace Core::CoreMain
