#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <string_view>

namespace eng {
class World;
}
namespace Game::MainModule {
class GameMainModule;
}

namespace Core::Startup {

// Lets a scene started directly (not through "Loader") create the game
// modules: before its first frame it creates "AppController" with the root
// module, unless that object exists already, in which case it removes
// itself (the component, not its object). Main thread only.
class AppModulesInit : public eng::Component {
public:
    ENG_COMPONENT(AppModulesInit)

    static constexpr std::string_view APP_CONTROLLER_NAME = "AppController";

    void Start() override;

    // Creates the persistent "AppController" in the main world (the frame-rate
    // panel first, disabled, on a debug device), adds the root module and runs
    // its ModuleInit, which creates every core module.
    static Game::MainModule::GameMainModule* CreateAppController(eng::World& world);

    // The root module this component created; null when it created none.
    eng::Handle<Game::MainModule::GameMainModule> appModule;
};

}  // namespace Core::Startup
