#pragma once

#include "game/core/IModule.h"
#include "game/core/NonMonoController.h"

#include "eng/core/Object.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace Core::GlobalManager {

// One of the registry's two ordered module lists. Scene-component modules
// are held weakly: one whose object died is skipped by every operation.
class ModulesListController : public BaseControllers::NonMonoController {
public:
    ModulesListController() : NonMonoController("Core.GlobalManager.ModulesListController") {}

    // Appends the module; a module whose id is already listed is still
    // appended, after an "[Events]" line and a failed debug assertion.
    void RegisterModule(BaseControllers::IModule& module);
    // Removes every entry with the module's id; true when any went.
    bool UnredisterModule(const BaseControllers::IModule& module);

    // The first module whose class is exactly T, or null.
    template <class T>
    T* GetModule() const
    {
        for (const Entry& entry : m_modules) {
            BaseControllers::IModule* module = Live(entry);
            if (module != nullptr && typeid(*module) == typeid(T)) {
                return static_cast<T*>(module);
            }
        }
        return nullptr;
    }

    // ModuleUpdate of each module by index, re-reading the count before each
    // step: a module registered during the pass is updated in the same pass.
    void ControllerUpdate() override;
    // Its own "destroyed" line, then ModuleDestroy of each module from the
    // last registered to the first; the list is kept.
    void ControllerDestroy() override;

    std::size_t Count() const { return m_modules.size(); }
    // Null for a scene-component module whose object died.
    BaseControllers::IModule* At(std::size_t index) const { return Live(m_modules[index]); }

private:
    struct Entry {
        BaseControllers::IModule* module = nullptr;
        // Set for scene-component modules, which belong to their object.
        eng::HandleId component;
        bool isComponent = false;
    };

    static BaseControllers::IModule* Live(const Entry& entry);

    std::vector<Entry> m_modules;
};

}  // namespace Core::GlobalManager
