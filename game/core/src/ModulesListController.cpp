/*
 * Keeps the list of registered modules and passes update and destroy calls on to them. Each pass
 * looks entries up through Live, which leaves out component modules whose object no longer
 * resolves, so their stale pointers are not called. Updates run in registration order and
 * destruction runs in reverse.
 */
#include "game/core/ModulesListController.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/scene/Component.h"

#include <algorithm>

namespace Core::GlobalManager {

using BaseControllers::IModule;
using Logger::ChannelLogger;
using Logger::LoggerChannels;

IModule* ModulesListController::Live(const Entry& entry)
{
    // The module pointer dangles once its component dies, so the stored id is resolved before the
    // pointer is handed out. Modules that are not components get no such check and must outlive
    // their entry.
    if (entry.isComponent && eng::Object::Resolve(entry.component) == nullptr) {
        return nullptr;
    }
    return entry.module;
}

void ModulesListController::RegisterModule(IModule& module)
{
    const bool listed = std::any_of(m_modules.begin(), m_modules.end(), [&](const Entry& entry) {
        IModule* other = Live(entry);
        return other != nullptr && other->GetModuleId() == module.GetModuleId();
    });
    if (listed) {
        ChannelLogger::Log(
            LoggerChannels::CHANNEL_EVENTS,
            "Trying to add module that are already presented in the modules list, module id: " +
                module.GetModuleId());
        ChannelLogger::Assert(false);
    }
    Entry entry;
    entry.module = &module;
    if (auto* component = dynamic_cast<eng::Component*>(&module)) {
        entry.isComponent = true;
        entry.component = component->Id();
    }
    m_modules.push_back(entry);
}

bool ModulesListController::UnredisterModule(const IModule& module)
{
    const std::string& id = module.GetModuleId();
    bool removed = false;
    std::erase_if(m_modules, [&](const Entry& entry) {
        IModule* other = Live(entry);
        // The address is compared without touching the entry's module. Another live instance with
        // the same id is removed as well.
        if (entry.module == &module || (other != nullptr && other->GetModuleId() == id)) {
            removed = true;
            return true;
        }
        // Entries of component modules whose object died go as well.
        return other == nullptr;
    });
    return removed;
}

void ModulesListController::ControllerUpdate()
{
    // Indexes are used because a module may change the list during its update, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < m_modules.size(); ++i) {
        if (IModule* module = Live(m_modules[i])) {
            module->ModuleUpdate();
        }
    }
}

void ModulesListController::ControllerDestroy()
{
    NonMonoController::ControllerDestroy();
    for (std::size_t i = m_modules.size(); i-- > 0;) {
        // ModuleDestroy may shrink the list. If destroying index 4 of five entries leaves two,
        // indexes 3 and 2 are skipped and the pass goes on at 1.
        if (i >= m_modules.size()) {
            continue;
        }
        if (IModule* module = Live(m_modules[i])) {
            module->ModuleDestroy();
        }
    }
}

}  // namespace Core::GlobalManager
