#pragma once

#include "game/core/BaseModule.h"

namespace Core::AppMain {

// The root module's base, a component of "AppController": its ModuleInit
// creates the core modules and enters the current game state; each frame it
// updates the registry (the only place modules are updated); when its object
// is destroyed it destroys the registry's modules and frees the registry.
class AppModuleBase : public BaseControllers::BaseModule {
public:
    using BaseModule::BaseModule;

    void ModuleInit() override;
    void Update() override;
    void OnDestroy() override;

protected:
    AppModuleBase(const AppModuleBase&) = default;
};

}  // namespace Core::AppMain
