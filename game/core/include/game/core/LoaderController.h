#pragma once

#include "game/core/BaseController.h"
#include "game/core/OrlentaLanguages.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/tween/Tween.h"

#include <string>
#include <vector>

namespace eng {
class Image;
}

namespace Core::Startup {

// The start-up of the scene "Loader". Before its first frame it runs the bar
// from 0 to 1 over 5 s, starts the asset system and the wait for the in-house
// SDK, polled every 0.2 s with no time-out. When both are ready it registers
// the analytics handlers, sets up the localization, loads the game modules,
// fills the bar and, 0.1 s later, enters the first scene state behind a
// 0.01 s fade: the greenhouse when "NewMetaMigrSoft" is stored or the
// player's level plus one reaches the configuration's
// loadGalleryAtAppStartAfterLevel, gameplay otherwise. The upper layers take
// part through StartupHooks. Main thread only.
class LoaderController : public BaseControllers::BaseController {
public:
    ENG_COMPONENT(LoaderController)

    // Seconds between two looks at the SDK and the asset system.
    static constexpr float PublisherKitCheckInterval = 0.2f;
    // Seconds from the loaded modules to the first state.
    static constexpr float kGameplaySceneDelay = 0.1f;
    // Seconds of the fade that covers the screen before the first state.
    static constexpr float kFirstStateFadeDuration = 0.01f;
    static constexpr float kLoaderBarDuration = 5.0f;

    LoaderController() : BaseController("Core.Startup.LoaderController") {}
    LoaderController(const LoaderController& other);

    // The live loader controller; null once it was destroyed (the scene
    // "Loader" is replaced by the first state).
    static LoaderController* instance() { return s_instance.Get(); }
    // Copied from localeDebugOverride when the controller is created; nothing reads it.
    static I18n::OrlentaLanguages LocaleDebugOverride() { return s_localeDebugOverride; }

    // Runs the routine on the live loader controller. Without one (or while it
    // is switched off) it logs "Unable to start coroutine, instance missing" as
    // an error, drops the routine and returns a null handle.
    static eng::RoutineHandle StartLoaderRoutine(eng::Routine routine);

    void SetDebugLevel(std::string levelName);
    void ClearDebugLevel();

    // Creates "AppController" with the root module when it does not exist
    // yet, then asks for the notification permission and reports the step;
    // only the first call on this controller acts.
    void LoadGameModules();
    // Marks and reports the game start, creates the session-time object and
    // enters the first state behind the fade.
    static void LoadGameplayScene();

    void Awake() override;
    void Start() override;

    bool assetsInitialized() const { return m_assetsInitialized; }
    bool alreadyInitialized() const { return m_alreadyInitialized; }

    // The bar whose fill amount runs from 0 to 1.
    eng::Handle<eng::Image> loaderBar;
    // The tracking-consent explanation screen; start-up does not use it.
    eng::Handle<eng::Component> attScreen;
    // The debug error console of the scene; StartupHooks::initDebugErrorConsole runs its Init.
    eng::Handle<eng::Component> debugErrorConsole;
    // Stored for the debug tools; nothing in start-up reads these.
    std::string levelNameDebugOverride;
    std::vector<std::string> levelChunksDebugOverride;
    I18n::OrlentaLanguages localeDebugOverride = I18n::OrlentaLanguages::Unknown;

private:
    // The completion of the asset system's initialisation.
    void AssetSystemInitialized();
    bool ServicesReady() const;
    eng::Routine LoadPublisherKit();
    void OnServicesReady();

    static inline eng::Handle<LoaderController> s_instance;
    static inline I18n::OrlentaLanguages s_localeDebugOverride = I18n::OrlentaLanguages::Unknown;

    bool m_assetsInitialized = false;
    bool m_alreadyInitialized = false;
    eng::Tween m_loaderTween;
};

}  // namespace Core::Startup
