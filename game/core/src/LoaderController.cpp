/*
 * Runs the start-up sequence, from the loading bar to the first game state. Start begins asset
 * initialization and a routine that polls until assets and the SDK are ready; then localization
 * and the game modules are set up, and a timer leads to LoadGameplayScene, which reports the start
 * and enters the gallery or gameplay state. Platform-specific steps come from optional start-up
 * hooks. The loader is also published as a shared instance, on which other code can run routines.
 */
#include "game/core/LoaderController.h"

#include "game/core/AppModulesInit.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/LoaderData.h"
#include "game/core/Localization.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/SaveModule.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/StartupHooks.h"
#include "game/core/WaiterModule.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace Core::Startup {

namespace {

constexpr std::string_view kLogChannel = "game";
// Written by the save migration while its compensation is still to be shown.
constexpr std::string_view kNewMetaMigrSoftKey = "NewMetaMigrSoft";

void Call(const std::function<void()>& hook)
{
    if (hook) {
        hook();
    }
}

bool StartsInGreenhouse()
{
    // A pending migration compensation decides by itself, whatever the player's level.
    if (Save::SaveModule::HasKey(kNewMetaMigrSoftKey)) {
        return true;
    }
    const Game::Data::DataModule* data = Modules::DataModule();
    const std::int64_t userLevel = data != nullptr ? data->PlayerData().UserLevel() : 0;
    // The level is raised by one before comparing: with a threshold of 5, level 4 gives 5 and
    // starts in the gallery, level 3 gives 4 and does not. Without a data module the level counts
    // as 0.
    return userLevel + 1 >= Game::Config::LumenoConfig::Current().loadGalleryAtAppStartAfterLevel;
}

}  // namespace

LoaderController::LoaderController(const LoaderController& other)
    : BaseController(other),
      loaderBar(other.loaderBar),
      attScreen(other.attScreen),
      debugErrorConsole(other.debugErrorConsole),
      levelNameDebugOverride(other.levelNameDebugOverride),
      levelChunksDebugOverride(other.levelChunksDebugOverride),
      localeDebugOverride(other.localeDebugOverride)
{
    // A copy starts its own start-up: no progress and no tween carried over.
}

void LoaderController::Awake()
{
    s_instance = this;
    // Copied once on waking; changing the component's field later does not reach the shared value.
    s_localeDebugOverride = localeDebugOverride;
}

void LoaderController::Start()
{
    if (eng::Image* bar = loaderBar.Get()) {
        bar->fillAmount = 0.0f;
        eng::Handle<eng::Image> handle = bar;
        // Filling the bar over a fixed time shows activity, not measured progress. The handle
        // keeps both functions harmless if the bar is destroyed, and the getter then reports the
        // end value.
        m_loaderTween = eng::TweenManager::Main()
                            .To([handle] { return handle ? handle->fillAmount : 1.0f; },
                                [handle](float fill) {
                                    if (handle) {
                                        handle->fillAmount = fill;
                                    }
                                },
                                1.0f, kLoaderBarDuration)
                            .SetLink(bar->Id());
    }
    StartRoutine(LoadPublisherKit());
    eng::Handle<LoaderController> self = this;
    std::function<void()> done = [self] {
        if (LoaderController* loader = self.Get()) {
            loader->AssetSystemInitialized();
        }
    };
    const auto& initializeAssetSystem = StartupHooks::Current().initializeAssetSystem;
    // With no asset system to wait for, completion goes through the main-thread queue, so it still
    // arrives as a callback and not in the middle of Start.
    if (initializeAssetSystem) {
        initializeAssetSystem(std::move(done));
    } else {
        eng::MainThreadQueue::Main().Post(std::move(done));
    }
}

void LoaderController::AssetSystemInitialized()
{
    eng::LogInfo(kLogChannel, "Asset system initialized");
    m_assetsInitialized = true;
}

bool LoaderController::ServicesReady() const
{
    const auto& sdkInitialized = StartupHooks::Current().sdkInitialized;
    // A missing SDK hook counts as ready, so a build without an SDK waits only for the assets.
    return m_assetsInitialized && (!sdkInitialized || sdkInitialized());
}

eng::Routine LoaderController::LoadPublisherKit()
{
    // Start runs before the frame's clock has moved on: the polls count from this frame's time.
    co_await eng::NextFrame();
    do {
        // The wait comes before the test, so at least one interval passes even when everything is
        // ready at once.
        co_await eng::WaitSeconds(PublisherKitCheckInterval);
    } while (!ServicesReady());
    OnServicesReady();
}

void LoaderController::OnServicesReady()
{
    const StartupHooks& hooks = StartupHooks::Current();
    eng::LogInfo(kLogChannel, "Lumeno initialized");
    Call(hooks.registerAnalyticsHandlers);
    Call(hooks.initDebugErrorConsole);
    I18n::Localization::Setup(hooks.remoteLocalization ? hooks.remoteLocalization() : nullptr);
    LoadGameModules();
    if (!m_loaderTween.IsNull()) {
        // Stopped before the bar is filled, or the tween's next step would pull it back from 1.
        m_loaderTween.Kill(false);
    }
    if (eng::Image* bar = loaderBar.Get()) {
        bar->fillAmount = 1.0f;
    }
    // A static method is passed, so the delayed call does not depend on this loader still being
    // alive.
    Waiter::WaiterModule::WaitSeconds(&LoaderController::LoadGameplayScene, kGameplaySceneDelay);
    Call(hooks.trackPublisherKitLoadedStep);
}

void LoaderController::LoadGameModules()
{
    if (m_alreadyInitialized) {
        return;
    }
    m_alreadyInitialized = true;
    eng::World& world = gameObject().world();
    // The flag above guards against a second call on this loader; looking the controller up by
    // name also covers one already created by someone else in the same world.
    if (world.Find(AppModulesInit::APP_CONTROLLER_NAME) == nullptr) {
        AppModulesInit::CreateAppController(world);
    }
    const StartupHooks& hooks = StartupHooks::Current();
    Call(hooks.tryRequestNotificationsAuthorization);
    Call(hooks.trackGameModulesLoaded);
}

void LoaderController::LoadGameplayScene()
{
    const StartupHooks& hooks = StartupHooks::Current();
    Call(hooks.trackLoadingGameplayScene);
    const std::string version = hooks.configVersion ? hooks.configVersion() : std::string();
    // Tested before the mark is written, since marking ends the first-start condition. A first
    // start is reported twice, once as the first and once as an ordinary start.
    if (LoaderData::IsFirstGameStart()) {
        if (hooks.trackFirstGameStart) {
            hooks.trackFirstGameStart(version);
        }
        LoaderData::MarkFirstGameStart(version);
    }
    if (hooks.trackGameStart) {
        hooks.trackGameStart(version);
    }
    Call(hooks.createSessionTimeUpdater);

    using Events::GameStateEvents::GameStateEvents;
    // Only chosen here and called later: the overlay gets it as the callback of its fade, so the
    // state change is hidden, and without an overlay it runs at once.
    std::function<void()> enterFirstState = StartsInGreenhouse()
                                                ? &GameStateEvents::SendEnterGalleryStateEvent
                                                : &GameStateEvents::SendEnterGameplayStateEvent;
    if (Game::MainMenu::ScreenFadeLayout* overlay = Game::MainMenu::ScreenFadeLayout::Instance()) {
        overlay->FadeIn(std::move(enterFirstState), kFirstStateFadeDuration);
    } else {
        eng::LogWarning(kLogChannel, "No screen-fade overlay: the first state is entered uncovered");
        enterFirstState();
    }
}

eng::RoutineHandle LoaderController::StartLoaderRoutine(eng::Routine routine)
{
    LoaderController* live = instance();
    // Routines need an enabled component to run on. Without one the routine is dropped and an
    // empty handle returned, so callers have to allow for work that never starts.
    if (live == nullptr || !live->isActiveAndEnabled()) {
        eng::LogError(kLogChannel, "Unable to start coroutine, instance missing");
        return {};
    }
    return live->StartRoutine(std::move(routine));
}

void LoaderController::SetDebugLevel(std::string levelName)
{
    levelNameDebugOverride = std::move(levelName);
}

void LoaderController::ClearDebugLevel()
{
    // An empty name stands for no override.
    levelNameDebugOverride.clear();
}

}  // namespace Core::Startup
