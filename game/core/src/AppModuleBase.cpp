#include "game/core/AppModuleBase.h"

#include "game/core/KoviCore.h"

namespace Core::AppMain {

using CoreMain::KoviCore;

void AppModuleBase::ModuleInit()
{
    BaseModule::ModuleInit();
    KoviCore::CoreModulesInit();
    KoviCore::RunCurrentGameSate();
}

void AppModuleBase::Update()
{
    KoviCore::CoreUpdate();
}

void AppModuleBase::OnDestroy()
{
    BaseModule::ModuleDestroy();
    KoviCore::CoreDestroy();
}

}  // namespace Core::AppMain
