/*
 * Keeps the registry of game modules in two lists, one updated every ModuleUpdate and one not,
 * behind static methods that reach the live registry through a shared pointer. ModuleInit sets
 * that pointer and creates both lists, so it has to run before modules are added. Destroying a
 * module takes it off its list and shuts it down, but an owned one is freed only at the end of an
 * outermost update.
 */
#include "game/core/GlobalManager.h"

#include <algorithm>

namespace Core::GlobalManager {

using BaseControllers::IModule;
using Logger::ChannelLogger;
using Logger::LoggerChannels;

GlobalManager::~GlobalManager()
{
    // A newer registry may have taken over the pointer in its own ModuleInit; destroying the older
    // one must not unset it.
    if (s_moduleInstance == this) {
        s_moduleInstance = nullptr;
    }
}

void GlobalManager::ModuleInit()
{
    s_moduleInstance = this;
    m_modulesController = std::make_unique<ModulesListController>();
    m_updateableModulesController = std::make_unique<ModulesListController>();
    m_modulesController->ControllerInit();
    m_updateableModulesController->ControllerInit();
}

void GlobalManager::ModuleUpdate()
{
    if (!m_updateableModulesController) {
        return;
    }
    // Updates can nest, and modules may be destroyed while one runs. With a depth of 2 the inner
    // call drops to 1 and frees nothing; only the outer call, reaching 0, does, when no module is
    // still on the call stack.
    ++m_updateDepth;
    m_updateableModulesController->ControllerUpdate();
    if (--m_updateDepth == 0) {
        FreeRetired();
    }
}

void GlobalManager::ModuleDestroy()
{
    // Both lists are shut down but stay allocated, and the shared pointer stays set, so later
    // static calls still find a registry.
    if (m_modulesController) {
        m_modulesController->ControllerDestroy();
    }
    if (m_updateableModulesController) {
        m_updateableModulesController->ControllerDestroy();
    }
}

GlobalManager* GlobalManager::Live()
{
    if (s_moduleInstance == nullptr) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "No module registry: the module was not created");
    }
    return s_moduleInstance;
}

void GlobalManager::NotFound()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "Module not found");
    ChannelLogger::Assert(false);
}

void GlobalManager::AddModule(IModule* module, bool updateable, bool autoInit)
{
    if (module == nullptr) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "Trying to add a null module");
        return;
    }
    if (Live() == nullptr) {
        return;
    }
    // The module is initialized before it is listed, so an update cannot reach it half set up.
    InitializeModule(module, autoInit);
    RegisterModule(module, updateable);
}

void GlobalManager::InitializeModule(IModule* module, bool autoInit)
{
    if (module != nullptr && autoInit) {
        module->ModuleInit();
    }
}

void GlobalManager::RegisterModule(IModule* module, bool updateable)
{
    if (module == nullptr || Live() == nullptr) {
        return;
    }
    if (updateable) {
        AppUpdateableModule(*module);
    } else {
        AddNonUpdateableModule(*module);
    }
}

void GlobalManager::AppUpdateableModule(IModule& module)
{
    if (GlobalManager* registry = Live()) {
        registry->m_updateableModulesController->RegisterModule(module);
    }
}

void GlobalManager::AddNonUpdateableModule(IModule& module)
{
    if (GlobalManager* registry = Live()) {
        registry->m_modulesController->RegisterModule(module);
    }
}

void GlobalManager::DestroyModule(IModule* module)
{
    if (module == nullptr) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, "You are trying to destroy null module!");
        return;
    }
    GlobalManager* registry = s_moduleInstance;
    bool removed = false;
    if (registry != nullptr) {
        // The second list is tried only if the first did not hold the module.
        removed = registry->m_modulesController->UnredisterModule(*module) ||
                  registry->m_updateableModulesController->UnredisterModule(*module);
    }
    if (!removed) {
        const std::string& id = module->GetModuleId();
        ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION,
                           "Module " + id + " modules does not exist or already destroyed!");
        ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, "Destroying unregistered module: " + id);
    }
    // An unregistered module is shut down as well; the messages above do not stop the call.
    module->ModuleDestroy();
    if (registry != nullptr) {
        registry->Retire(module);
    }
}

ModulesListController* GlobalManager::modulesController()
{
    return s_moduleInstance != nullptr ? s_moduleInstance->m_modulesController.get() : nullptr;
}

ModulesListController* GlobalManager::updateableModulesController()
{
    return s_moduleInstance != nullptr ? s_moduleInstance->m_updateableModulesController.get() : nullptr;
}

// Moves an owned module to the retired list instead of deleting it, since the caller may be
// running inside that module's own update. A module the registry does not own is left to its
// owner.
void GlobalManager::Retire(IModule* module)
{
    auto it = std::find_if(m_ownedModules.begin(), m_ownedModules.end(),
                           [&](const std::unique_ptr<IModule>& owned) { return owned.get() == module; });
    if (it == m_ownedModules.end()) {
        return;
    }
    m_retiredModules.push_back(std::move(*it));
    m_ownedModules.erase(it);
}

void GlobalManager::FreeRetired()
{
    m_retiredModules.clear();
}

}  // namespace Core::GlobalManager
