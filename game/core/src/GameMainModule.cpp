/*
 * Brings up the game's main module: it starts the global manager, fills the four scene module
 * slots from the current game areas and then runs the base initialisation. It also takes over the
 * stepping of 2D physics and asks for an interstitial when the app returns from a pause. The pause
 * subscription lasts from Awake to OnDestroy.
 */
#include "game/core/GameMainModule.h"

#include "game/core/CoreModules.h"
#include "game/core/GameAreas.h"
#include "game/core/GlobalManager.h"
#include "game/core/KoviCore.h"
#include "game/core/LumenoConfig.h"
#include "game/core/StartupHooks.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Time.h"
#include "eng/physics/Physics2D.h"
#include "eng/scene/SceneObject.h"

namespace Game::MainModule {

using Core::CoreModules;
using Core::CoreMain::KoviCore;
using Core::GlobalManager::GlobalManager;

GameMainModule::GameMainModule(const GameMainModule& other) : AppModuleBase(other)
{
    // A copy has its own registry link, subscription and physics switch, made by its own ModuleInit.
}

void GameMainModule::Awake()
{
    m_pauseSubscription =
        eng::AppEvents::OnPauseChanged().Connect([this](bool paused) { OnPauseChanged(paused); });
}

void GameMainModule::ModuleInit()
{
    KoviCore::CoreGlobalManagerInit();
    m_globalManager = GlobalManager::GetInstance();
    using Core::Startup::SceneModuleSlot;
    const Core::Startup::GameAreas& areas = Core::Startup::GameAreas::Current();
    // A slot with no maker yields null, which is stored like any other result, so an area can be
    // left out.
    auto make = [&areas](SceneModuleSlot slot) -> BaseControllers::IModule* {
        const auto& maker = areas.SceneModule(slot);
        return maker ? maker() : nullptr;
    };
    CoreModules::SetSplashModule(make(SceneModuleSlot::Splash));
    CoreModules::SetGameProcessModule(make(SceneModuleSlot::GameProcess));
    CoreModules::SetGreenhouseModule(make(SceneModuleSlot::Greenhouse));
    CoreModules::SetRoomModule(make(SceneModuleSlot::Room));
    // The slots are filled before the base initialisation because GameStatesModule reads these
    // modules from CoreModules in its own ModuleInit.
    AppModuleBase::ModuleInit();
    if (eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world())) {
        // Automatic simulation is switched off since FixedUpdate steps the world by hand; with
        // both active, physics would advance twice over.
        physics->SetAutoSimulation(false);
        m_steppingPhysics = true;
    }
}

void GameMainModule::FixedUpdate()
{
    // The flag stays false until ModuleInit has found a physics world and taken over its stepping.
    if (!m_steppingPhysics) {
        return;
    }
    if (eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world())) {
        physics->Simulate(eng::Time::fixedDeltaTime);
        physics->Simulate(eng::Time::fixedDeltaTime);
    }
}

void GameMainModule::OnDestroy()
{
    // The callback captures this, so it is disconnected before the teardown goes on.
    m_pauseSubscription.Reset();
    AppModuleBase::OnDestroy();
}

void GameMainModule::OnPauseChanged(bool paused)
{
    // Only the return from a pause counts, and the config is read at that moment, so a changed
    // setting applies from the next return.
    if (paused || !Game::Config::LumenoConfig::Current().enableInterstitialOnAppMaximize) {
        return;
    }
    const auto& showInterstitial = Core::Startup::StartupHooks::Current().showInterstitial;
    if (showInterstitial) {
        showInterstitial(kAppMaximizedPlacement);
    }
}

}  // namespace Game::MainModule
