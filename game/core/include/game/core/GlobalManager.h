#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"
#include "game/core/ModulesListController.h"

#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Core::GlobalManager {

// The module registry: an updated list and a never-updated list, in
// registration order. Modules made by CreateModule belong to the registry
// until DestroyModule; scene-component modules belong to their object and are
// only referred to. A module's ModuleInit runs before it is registered, so it
// cannot find itself. Lookups are by exact class. The static operations act
// on the live registry (the one whose ModuleInit ran last); without one they
// log on "[Error]" and do nothing. Main thread only.
class GlobalManager : public BaseControllers::BaseNonMonoModule {
public:
    GlobalManager() : BaseNonMonoModule("Core.GlobalManager.GlobalManager") {}
    ~GlobalManager() override;

    static GlobalManager* GetInstance() { return s_moduleInstance; }

    // Becomes the live registry with two fresh, empty lists.
    void ModuleInit() override;
    // Updates the updateable list; the other list is never updated.
    void ModuleUpdate() override;
    // Destroys the never-updated list's modules, then the updated list's,
    // each from last registered to first, without unregistering them.
    void ModuleDestroy() override;

    template <class T>
    static T* CreateModule(bool updateable, bool autoInit)
    {
        static_assert(std::is_base_of_v<BaseControllers::IModule, T>);
        static_assert(!std::is_base_of_v<eng::Component, T>, "component modules need CreateComponentModule");
        GlobalManager* registry = Live();
        if (registry == nullptr) {
            return nullptr;
        }
        auto owned = std::make_unique<T>();
        T* module = owned.get();
        registry->m_ownedModules.push_back(std::move(owned));
        InitializeModule(module, autoInit);
        RegisterModule(module, updateable);
        return module;
    }

    // Adds a T to the active object of that name; null (logged) when there is none.
    template <class T>
    static T* CreateComponentModule(std::string_view objectName, bool updateable, bool autoInit)
    {
        static_assert(std::is_base_of_v<BaseControllers::IModule, T> && std::is_base_of_v<eng::Component, T>);
        if (Live() == nullptr) {
            return nullptr;
        }
        eng::SceneObject* object = eng::World::Main().Find(objectName);
        if (object == nullptr) {
            Logger::ChannelLogger::Log(
                Logger::LoggerChannels::CHANNEL_ERROR,
                std::string("No scene object for a component module: ").append(objectName));
            return nullptr;
        }
        T* module = &object->AddComponent<T>();
        InitializeModule(module, autoInit);
        RegisterModule(module, updateable);
        return module;
    }

    // Registers a module made elsewhere (a scene component, or a plain module
    // whose owner keeps it alive while registered).
    static void AddModule(BaseControllers::IModule* module, bool updateable, bool autoInit);
    static void InitializeModule(BaseControllers::IModule* module, bool autoInit);
    static void RegisterModule(BaseControllers::IModule* module, bool updateable);
    static void AppUpdateableModule(BaseControllers::IModule& module);
    static void AddNonUpdateableModule(BaseControllers::IModule& module);

    // The first module of class exactly T, never-updated list first; null
    // after "Module not found" on "[Error]" and a failed debug assertion.
    template <class T>
    static T* GetModule()
    {
        GlobalManager* registry = s_moduleInstance;
        if (registry != nullptr) {
            if (T* module = registry->m_modulesController->GetModule<T>()) {
                return module;
            }
            if (T* module = registry->m_updateableModulesController->GetModule<T>()) {
                return module;
            }
        }
        NotFound();
        return nullptr;
    }

    // False before the first registry's ModuleInit.
    template <class T>
    static bool HasModule()
    {
        GlobalManager* registry = s_moduleInstance;
        return registry != nullptr && (registry->m_modulesController->GetModule<T>() != nullptr ||
                                       registry->m_updateableModulesController->GetModule<T>() != nullptr);
    }

    // Unregisters the module and calls its ModuleDestroy (also when it was not
    // registered, after two "[Initialization]" lines). A module the registry
    // made is freed at the end of the next update pass (or with the registry):
    // drop every pointer to it.
    static void DestroyModule(BaseControllers::IModule* module);

    // Null before ModuleInit.
    static ModulesListController* modulesController();
    static ModulesListController* updateableModulesController();

private:
    static GlobalManager* Live();
    static void NotFound();
    void Retire(BaseControllers::IModule* module);
    void FreeRetired();

    static inline GlobalManager* s_moduleInstance = nullptr;
    std::unique_ptr<ModulesListController> m_modulesController;
    std::unique_ptr<ModulesListController> m_updateableModulesController;
    std::vector<std::unique_ptr<BaseControllers::IModule>> m_ownedModules;
    std::vector<std::unique_ptr<BaseControllers::IModule>> m_retiredModules;
    int m_updateDepth = 0;
};

}  // namespace Core::GlobalManager
