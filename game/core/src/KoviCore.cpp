/*
 * Creates, drives and tears down the game's module registry and the modules in it.
 * CoreGlobalManagerInit has to come first, as modules are added to a live registry;
 * CoreModulesInit then creates the modules, with optional ones supplied by start-up hooks.
 * CoreUpdate passes each update on, CoreDestroy shuts the modules down, and CoreReset frees the
 * registry so that the sequence can begin again.
 */
#include "game/core/KoviCore.h"

#include "game/core/BundleLoaderModule.h"
#include "game/core/CoreModules.h"
#include "game/core/DataModule.h"
#include "game/core/FPSModule.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/LoggerModule.h"
#include "game/core/Modules.h"
#include "game/core/StartupHooks.h"
#include "game/core/WaiterModule.h"

#include <memory>

namespace Core::CoreMain {

namespace {

std::unique_ptr<GlobalManager::GlobalManager> g_globalManager;
bool g_globalManagerInitialized = false;

}  // namespace

void KoviCore::CoreGlobalManagerInit()
{
    // A repeated call keeps the existing registry; replacing it would lose the modules it holds.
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
    const Startup::StartupHooks& hooks = Startup::StartupHooks::Current();
    GlobalManager::CreateModule<Logger::LoggerModule>(false, true);
    GlobalManager::CreateModule<Waiter::WaiterModule>(false, true);
    Modules::SetInputModule(GlobalManager::CreateModule<VirtualInput::InputModule>(true, true));
    GlobalManager::CreateModule<FilesLoader::BundleLoaderModule>(false, true);
    // The data module may have been created earlier. It is then kept and not published here, so
    // whoever created it has to set the shared pointer.
    if (!GlobalManager::HasModule<Game::Data::DataModule>()) {
        Modules::SetDataModule(GlobalManager::CreateModule<Game::Data::DataModule>(false, true));
    }
    // An unset hook simply leaves its module out.
    if (hooks.createSettingsModule) {
        hooks.createSettingsModule();
    }
    if (hooks.createAdsModule) {
        hooks.createAdsModule();
    }
    if (hooks.createBackgroundLoaderModule) {
        hooks.createBackgroundLoaderModule();
    }
    if (hooks.initAnalytics) {
        hooks.initAnalytics();
    }
    if (hooks.createNotificationsModule) {
        hooks.createNotificationsModule();
    }
    GlobalManager::CreateModule<FPS::FPSModule>(true, true);
    GlobalManager::CreateModule<GameStates::GameStatesModule>(false, true);
}

void KoviCore::RunCurrentGameSate()
{
    using GlobalManager::GlobalManager;
    // Does nothing if the states module is absent, for instance when called before
    // CoreModulesInit.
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
    // Shuts down but does not free: the registry object and the initialized flag stay until
    // CoreReset.
    if (g_globalManager) {
        g_globalManager->ModuleDestroy();
    }
}

void KoviCore::CoreReset()
{
    // The shared pointers are cleared before the registry goes, so none is left pointing at a
    // module freed with it. ModuleDestroy is not called here; that is CoreDestroy's part.
    Modules::SetDataModule(nullptr);
    Modules::SetInputModule(nullptr);
    Modules::SetBackgroundLoaderModule(nullptr);
    CoreModules::SetSplashModule(nullptr);
    CoreModules::SetGameProcessModule(nullptr);
    CoreModules::SetGreenhouseModule(nullptr);
    CoreModules::SetRoomModule(nullptr);
    g_globalManager.reset();
    g_globalManagerInitialized = false;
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
