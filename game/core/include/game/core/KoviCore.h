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
    // Creates and initialises the core modules, in order: LoggerModule,
    // WaiterModule, InputModule (updated), GameStatesModule last. The modules
    // of the other subsystems take their places as they are built (asset
    // bundles, data, settings, ads, background loader, analytics,
    // notifications, frame rate before the game states).
    static void CoreModulesInit();
    // The game-state module's RunCurrentGameState; nothing until that module exists.
    static void RunCurrentGameSate();
    // The registry's per-frame update.
    static void CoreUpdate();
    // The registry's ModuleDestroy.
    static void CoreDestroy();

    static GlobalManager::GlobalManager* globalManager();
    static bool globalManagerInitialized();
};

}  // namespace Core::CoreMain
