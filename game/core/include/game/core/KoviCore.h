#pragma once

namespace Core::GlobalManager {
class GlobalManager;
}

namespace Core::CoreMain {

// The start-up core: creates the one module registry and the core modules in
// their fixed order, and drives the registry each frame. Main thread only.
class KoviCore {
public:
    // Creates and initialises the registry once; later calls do nothing.
    static void CoreGlobalManagerInit();
    // Creates the core modules, each initialised before it is registered, in
    // this order: LoggerModule, WaiterModule, InputModule (updated), the
    // asset-bundle loader, DataModule (unless one is registered), settings,
    // ads, the background loader (unless registered), the analytics
    // mediator's init, notifications, FPSModule (updated), GameStatesModule.
    // The modules of the layers above the core come from the start-up steps
    // of the game areas (StartupHooks); an empty step is skipped (the
    // placeholder area fills settings and the background loader with
    // modules that only log). Needs the registry and "AppController".
    static void CoreModulesInit();
    // The game-state module's RunCurrentGameState; nothing until that module exists.
    static void RunCurrentGameSate();
    // The registry's per-frame update.
    static void CoreUpdate();
    // The registry's ModuleDestroy.
    static void CoreDestroy();
    // Frees the registry with the modules it made and clears the module
    // locators, so that the next CoreGlobalManagerInit starts afresh. Only
    // after CoreDestroy (tests, an engine restarting in one process).
    static void CoreReset();

    static GlobalManager::GlobalManager* globalManager();
    static bool globalManagerInitialized();
};

}  // namespace Core::CoreMain
