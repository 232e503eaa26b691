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
    // The registry and its module list go with the game: a later start in
    // this process builds them afresh instead of finding this run's modules
    // (some freed by now) still listed.
    KoviCore::CoreReset();
}

}  // namespace Core::AppMain
