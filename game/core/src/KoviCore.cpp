#include "game/core/KoviCore.h"

#include "game/core/GlobalManager.h"
#include "game/core/LoggerModule.h"
#include "game/core/WaiterModule.h"

#include <memory>

namespace Core::CoreMain {

namespace {

std::unique_ptr<GlobalManager::GlobalManager> g_globalManager;
bool g_globalManagerInitialized = false;

}  // namespace

void KoviCore::CoreGlobalManagerInit()
{
    if (g_globalManagerInitialized) {
        return;
    }
    g_globalManager = std::make_unique<GlobalManager::GlobalManager>();
    g_globalManager->ModuleInit();
    g_globalManagerInitialized = true;
}

void KoviCore::CoreModulesInit()
{
    using GlobalManager::GlobalManager;
    GlobalManager::CreateModule<Logger::LoggerModule>(false, true);
    GlobalManager::CreateModule<Waiter::WaiterModule>(false, true);
}

void KoviCore::RunCurrentGameSate() {}

void KoviCore::CoreUpdate()
{
    if (g_globalManager) {
        g_globalManager->ModuleUpdate();
    }
}

void KoviCore::CoreDestroy()
{
    if (g_globalManager) {
        g_globalManager->ModuleDestroy();
    }
}

GlobalManager::GlobalManager* KoviCore::globalManager()
{
    return g_globalManager.get();
}

bool KoviCore::globalManagerInitialized()
{
    return g_globalManagerInitialized;
}

}  // namespace Core::CoreMain
