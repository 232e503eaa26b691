#pragma once

#include "game/core/IModule.h"

namespace Core {

// Static locators of the four scene modules, set by the root module. They
// stay registered for the whole process; null until set.
class CoreModules {
public:
    static BaseControllers::IModule* SplashModule() { return s_splashModule; }
    static void SetSplashModule(BaseControllers::IModule* module) { s_splashModule = module; }
    // The greenhouse scene's MergeModule.
    static BaseControllers::IModule* GreenhouseModule() { return s_greenhouseModule; }
    static void SetGreenhouseModule(BaseControllers::IModule* module) { s_greenhouseModule = module; }
    static BaseControllers::IModule* GameProcessModule() { return s_gameProcessModule; }
    static void SetGameProcessModule(BaseControllers::IModule* module) { s_gameProcessModule = module; }
    static BaseControllers::IModule* RoomModule() { return s_roomModule; }
    static void SetRoomModule(BaseControllers::IModule* module) { s_roomModule = module; }

private:
    static inline BaseControllers::IModule* s_splashModule = nullptr;
    static inline BaseControllers::IModule* s_greenhouseModule = nullptr;
    static inline BaseControllers::IModule* s_gameProcessModule = nullptr;
    static inline BaseControllers::IModule* s_roomModule = nullptr;
};

}  // namespace Core
