#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/PerformanceController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Core::MainCamera {
class CameraModule;
}
namespace Game::Map {
class MapModule;
}
namespace Game::Sound {
class SoundModule;
}

namespace Game::GameProcess {

// The scene module of the gameplay state, initialised each time "Gameplay"
// has loaded: it creates the camera module, registers the scene's map and
// sound modules, makes sure the process's ball pool exists, creates the
// performance check (run on each map load), has the map build the level, answers the level's events (the
// level-end screens by layout name, the banner) and moves on to the next level, a replay or a skip by
// reloading the gameplay scene. The banner and the rate-us prompt go through the hooks the ads layer fills;
// the win streak through its record.
class GameProcessModule : public BaseControllers::BaseNonMonoModule {
public:
    GameProcessModule() : BaseNonMonoModule("Game.GameProcess.GameProcessModule") {}
    ~GameProcessModule() override;

    void ModuleInit() override;
    void ModuleDestroy() override;

    // Reloads the gameplay scene (the queue's head is built anew).
    static void LoadLevel();

    // What an area above the level flow (the gameplay scene's screens) adds to
    // each gameplay run; empty: nothing. Filled by the composition.
    struct Hooks {
        // Creates the screens' module right after the camera module; the
        // module is destroyed with the level, before the scene reloads.
        std::function<BaseControllers::BaseNonMonoModule*()> createScreensModule;
        // Each built level (the map has loaded); it then runs the map's
        // start animations (RunMapAnimations), which run at once without it.
        std::function<void(Map::MapModule&)> mapLoaded;
        // The ads module's banner (shown, hidden) and its moment of the
        // rate-us prompt; empty: no banner.
        std::function<void()> showBanner;
        std::function<void()> hideBanner;
        std::function<void()> onRateUsShow;
        // The settings' video mode, which keeps the in-level HUD up as the
        // first ball reaches the pot; empty: off.
        std::function<bool()> videoModeEnabled;
    };
    static Hooks& CurrentHooks();

    Map::MapModule* mapModule() const { return m_map.Get(); }
    // The scene's sound module, registered while the level lives; null
    // when the scene has none.
    Sound::SoundModule* soundModule() const;
    // Created with each level; null before ModuleInit and after ModuleDestroy.
    PerformanceController* performanceController() const { return m_performance.get(); }

    // The catalogue's ball pool ("BallFabric"), made once for the process
    // when no pool lives; false (logged) when it cannot be read.
    static bool EnsureBallPool();

private:
    void Subscribe();
    void Unsubscribe();
    void OnMapLoaded();
    void OnLevelFailed();
    void OpenLevelFailedLayout();
    void UnsubscribeWinStreak();
    static void ShowBanner();
    static void HideBanner();
    void CheckRateUs();

    Core::MainCamera::CameraModule* m_camera = nullptr;
    BaseControllers::BaseNonMonoModule* m_screens = nullptr;
    eng::Handle<Map::MapModule> m_map;
    eng::Handle<Sound::SoundModule> m_sound;
    std::unique_ptr<PerformanceController> m_performance;
    std::vector<eng::Subscription> m_subscriptions;
    eng::Subscription m_mapLoadedSubscription;
    eng::Subscription m_reloadSubscription;
    eng::Subscription m_winStreakSubscription;
};

}  // namespace Game::GameProcess
