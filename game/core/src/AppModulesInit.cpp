/*
 * Creates the one application object that carries the main module, unless the world already has
 * one by that name. The object survives scene loads, so a later Start finds it and removes only
 * its own component.
 */
#include "game/core/AppModulesInit.h"

#include "game/core/GameMainModule.h"
#include "game/core/StartupHooks.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <string>

namespace Core::Startup {

void AppModulesInit::Start()
{
    eng::World& world = gameObject().world();
    if (world.Find(APP_CONTROLLER_NAME) != nullptr) {
        world.Destroy(this);
        return;
    }
    appModule = CreateAppController(world);
}

Game::MainModule::GameMainModule* AppModulesInit::CreateAppController(eng::World& world)
{
    eng::SceneObject& appController = world.CreateObject(std::string(APP_CONTROLLER_NAME));
    world.DontDestroyOnLoad(appController);
    const StartupHooks& hooks = StartupHooks::Current();
    // Both hooks are optional, and calling an empty std::function throws, so each is tested first.
    if (hooks.isDebugDevice && hooks.isDebugDevice() && hooks.addFrameRatePanel) {
        hooks.addFrameRatePanel(appController);
    }
    auto& module = appController.AddComponent<Game::MainModule::GameMainModule>();
    module.ModuleInit();
    return &module;
}

}  // namespace Core::Startup
