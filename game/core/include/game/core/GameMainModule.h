#pragma once

#include "eng/core/Signal.h"
#include "game/core/AppModuleBase.h"

#include <cstdint>
#include <string_view>

namespace Core::GlobalManager {
class GlobalManager;
}

namespace Game::MainModule {

// The root module on "AppController" (not registered in the registry).
// ModuleInit creates the registry, registers the four scene modules the game
// areas provide (GameAreas::SetSceneModule; a slot nobody filled stays null)
// uninitialised (their scene states initialise them), creates the core
// modules and switches 2D physics to stepping by script. From then on each
// physics tick advances the 2D world by two fixed steps. When the application
// resumes from the background and the configuration enables it, an
// interstitial is asked for through StartupHooks::showInterstitial. Main
// thread only.
class GameMainModule : public Core::AppMain::AppModuleBase {
public:
    ENG_COMPONENT(GameMainModule)

    static constexpr std::string_view kAppMaximizedPlacement = "ad_interstitial_app_maximized";

    GameMainModule() : AppModuleBase("Game.MainModule.GameMainModule") {}
    GameMainModule(const GameMainModule& other);

    void ModuleInit() override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The registry, once ModuleInit ran; null before.
    Core::GlobalManager::GlobalManager* globalManager() const { return m_globalManager; }

private:
    void OnPauseChanged(bool paused);

    Core::GlobalManager::GlobalManager* m_globalManager = nullptr;
    eng::Subscription m_pauseSubscription;
    bool m_steppingPhysics = false;
};

}  // namespace Game::MainModule
