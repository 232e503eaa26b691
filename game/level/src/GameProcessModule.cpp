/*
 * Runs the gameplay scene's lifecycle: ModuleInit gathers the camera, screens, ball pool, map and
 * sound, hooks up event handlers and starts the level, and ModuleDestroy takes this apart. In
 * between, gameplay events drive everything: handlers open or close layouts, switch the banner and
 * ask for a scene reload when the level has to change. Subscriptions are held as members, because
 * several handlers capture the module and must be dropped before it goes. Platform-dependent
 * behaviour such as banners and screens goes through a shared set of optional hooks, each tested
 * before it is called.
 */
#include "game/level/GameProcessModule.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CameraModule.h"
#include "game/level/LevelLook.h"
#include "game/level/LevelTools.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/FirstSessionFunnel.h"
#include "game/core/ConfigUtils.h"
#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PerformanceController.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/core/WaiterModule.h"
#include "game/mechanisms/BallFabricModule.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Game::GameProcess {

using Core::GlobalManager::GlobalManager;
using Events::GameplayEvents::GameplayEvents;
using Events::LayoutEvents::LayoutEvents;

namespace {

// Gives null when there is no data module, so callers test the result before logging or reading
// progress.
Data::PlayerData* Profile()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// The rate-us screen opens this long after the level scene's start.
constexpr float kRateUsDelay = 0.4f;

// The catalogue key of the ball pool's prefab.
constexpr std::string_view kBallPoolKey = "BallFabric";

}  // namespace

// Covers destruction without ModuleDestroy; after it, the subscriptions are already empty and this
// changes nothing.
GameProcessModule::~GameProcessModule()
{
    Unsubscribe();
}

// One set of hooks serves all instances and is built on the first call. It is returned by
// reference, so whoever fills it in changes what later calls see; hooks to be used during startup
// must be set before ModuleInit.
GameProcessModule::Hooks& GameProcessModule::CurrentHooks()
{
    static Hooks hooks;
    return hooks;
}

// Loads nothing itself: it announces a reload, so level counters have to be updated before the
// call. The same event also reaches the banner handler connected in ModuleInit.
void GameProcessModule::LoadLevel()
{
    Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
}

Sound::SoundModule* GameProcessModule::soundModule() const
{
    return m_sound.Get();
}

// Can be called repeatedly: an existing pool ends it at once with true. Otherwise the prefab is
// found in the catalogue, parsed and instantiated, and each failure is logged and gives false
// without stopping the level.
bool GameProcessModule::EnsureBallPool()
{
    if (Mechanisms::BallFabricModule::Instance() != nullptr) {
        return true;
    }
    const BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule();
    const LevelModule::Loaders::LevelAssetSource assets =
        loader != nullptr ? loader->Assets() : LevelModule::Loaders::LevelAssetSource::Main();
    eng::AssetCatalogue* catalogue = assets.catalogue;
    // A loader without a world of its own falls back to the main one, so the dereference below has
    // a target.
    eng::World* world = assets.world != nullptr ? assets.world : &eng::World::Main();
    const eng::AssetEntry* entry = catalogue != nullptr ? catalogue->Find(kBallPoolKey) : nullptr;
    if (entry == nullptr || entry->type != "prefab" || assets.registry == nullptr) {
        eng::LogError("level", "No ball pool in the catalogue: dead balls are switched off, not kept");
        return false;
    }
    const auto text = catalogue->ReadBuiltIn(entry->file);
    std::string error;
    // A failed read skips parsing and leaves error empty, so the log line below then ends without
    // a reason.
    const std::unique_ptr<eng::Prefab> prefab =
        text ? eng::Prefab::Load(*text, entry->file, *world, *assets.registry, &error) : nullptr;
    if (prefab == nullptr || prefab->root() == nullptr) {
        eng::LogError("level", "The ball pool is unreadable: " + error);
        return false;
    }
    // Done on the template before it is instantiated, so the new object is built from the resolved
    // version.
    Map::LevelLook::Resolve(*prefab->root(), *catalogue);
    // The pool moves itself to the persistent scene and pre-makes its balls as it wakes.
    prefab->Instantiate();
    // Asks for the instance again instead of assuming success, since instantiating alone doesn't
    // prove that the pool registered itself.
    return Mechanisms::BallFabricModule::Instance() != nullptr;
}

// Order matters here: the performance controller and the event handlers are in place before
// CreateLevel, so anything raised while the level is being built finds them ready. A missing map
// or sound module is logged and the rest still starts.
void GameProcessModule::ModuleInit()
{
    Analytics::FirstSessionFunnel::TrackGameProcessInitialization();
    m_camera = GlobalManager::CreateModule<Core::MainCamera::CameraModule>(true, true);
    if (const Hooks& hooks = CurrentHooks(); hooks.createScreensModule) {
        m_screens = hooks.createScreensModule();
    }
    // The pool outlives the levels; it must stand before the first ball dies.
    EnsureBallPool();
    Map::MapModule* map = nullptr;
    if (eng::SceneObject* holder = eng::World::Main().Find("MapModule")) {
        map = holder->GetComponent<Map::MapModule>();
    }
    m_map = eng::Handle<Map::MapModule>(map);
    if (map == nullptr) {
        eng::LogError("level", "The gameplay scene has no MapModule");
    } else {
        GlobalManager::AddModule(map, true, true);
    }
    Sound::SoundModule* sound = eng::World::Main().FindObjectOfType<Sound::SoundModule>();
    m_sound = eng::Handle<Sound::SoundModule>(sound);
    if (sound == nullptr) {
        eng::LogError("level", "The gameplay scene has no SoundModule: the level plays silently");
    } else {
        GlobalManager::AddModule(sound, true, true);
    }
    m_performance = std::make_unique<PerformanceController>();
    m_performance->ControllerInit();
    Subscribe();
    if (map != nullptr) {
        // Connected before CreateLevel, so a load that finishes inside that call is still noticed.
        m_mapLoadedSubscription = map->MapLoaded.Connect([this] { OnMapLoaded(); });
        map->CreateLevel();
    }
    // The banner shows again whenever the gameplay scene reloads.
    m_reloadSubscription =
        Events::GameStateEvents::GameStateEvents::OnReloadState().Connect([] { ShowBanner(); });
    // Covers the first entry, as the handler above reacts only to later reloads.
    ShowBanner();
    CheckRateUs();
    BaseNonMonoModule::ModuleInit();
}

void GameProcessModule::Subscribe()
{
    // Stores each connection in m_subscriptions, so one clear() in Unsubscribe drops them
    // together.
    auto on = [this](eng::Signal<>& signal, std::function<void()> handler) {
        m_subscriptions.push_back(signal.Connect(std::move(handler)));
    };
    on(GameplayEvents::OnCompleteAnimationOver(), [] {
        LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::LEVEL_COMPLETE_LAYOUT(), true);
    });
    on(GameplayEvents::OnLevelFailed(), [this] { OnLevelFailed(); });
    // Running out of balls takes the same path as an outright failure.
    on(GameplayEvents::OnNotEnoughBalls(), [this] { OnLevelFailed(); });
    on(GameplayEvents::OnAddBallsForComplete(),
       [] { LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::LEVEL_FAILED_LAYOUT(), false); });
    on(GameplayEvents::OnPlayerInput(), [] {
        if (Config::LumenoConfig::Current().isBannerAtGameplay) {
            ShowBanner();
        } else {
            HideBanner();
        }
    });
    on(GameplayEvents::OnFirstBallCollected(), [this] {
        if (Config::LumenoConfig::Current().isBannerAtFinish) {
            ShowBanner();
        } else {
            HideBanner();
        }
        const Map::MapModule* map = m_map.Get();
        // Riddle levels keep their HUD. With no map the type can't be read, and the level is
        // treated as an ordinary one.
        if (map == nullptr || map->CurrentLevelType() != LevelModule::Data::LevelType::Riddle) {
            // The in-level HUD closes as the first ball reaches the pot (it stays in video mode).
            const Hooks& hooks = CurrentHooks();
            // Without the hook, video mode counts as off and the HUD closes.
            const bool videoMode = hooks.videoModeEnabled && hooks.videoModeEnabled();
            LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::MAIN_MENU_LAYOUT, videoMode);
        }
    });
    on(GameplayEvents::OnReplayLevel(), [] {
        if (const Data::PlayerData* profile = Profile()) {
            Analytics::AnalyticsModule::LogLevelRestarted(*profile);
        }
        LoadLevel();
    });
    on(GameplayEvents::OnSkipLevel(), [] {
        Map::MapTools::Skipped = true;
        // The level moves on before the reload is requested, so the reload starts from the new
        // number.
        Levels::LevelTools::IncrementCurrentAndUserLevel(false);
        LoadLevel();
    });
    // Leaves the level counter alone; the kept-streak branch in OnLevelFailed, for instance,
    // advances it before sending this event.
    on(GameplayEvents::OnPlayNextLevel(), [] { LoadLevel(); });
}

void GameProcessModule::Unsubscribe()
{
    m_subscriptions.clear();
    m_mapLoadedSubscription.Reset();
    m_reloadSubscription.Reset();
    UnsubscribeWinStreak();
}

// Kept apart from Unsubscribe because the streak answer is awaited once per failure, while the
// other handlers stay for the module's life.
void GameProcessModule::UnsubscribeWinStreak()
{
    m_winStreakSubscription.Reset();
}

void GameProcessModule::ShowBanner()
{
    if (const Hooks& hooks = CurrentHooks(); hooks.showBanner) {
        hooks.showBanner();
    }
}

void GameProcessModule::HideBanner()
{
    if (const Hooks& hooks = CurrentHooks(); hooks.hideBanner) {
        hooks.hideBanner();
    }
}

void GameProcessModule::CheckRateUs()
{
    Data::PlayerData* profile = Profile();
    if (profile == nullptr || !Config::ConfigUtils::IsTimeToShowRateUs(*profile)) {
        return;
    }
    // Recorded before the debug switch is tested, so a suppressed screen still counts as shown and
    // still reaches the hook.
    profile->OnRateUsShown();
    const Hooks& hooks = CurrentHooks();
    if (hooks.onRateUsShow) {
        hooks.onRateUsShow();
    }
    if (Core::Debug::DebugVariables::IsDisableOffers) {
        return;
    }
    // The delayed callback captures nothing, so it doesn't depend on this module still existing
    // when the wait ends.
    Core::Waiter::WaiterModule::WaitSeconds(
        [] { LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::RATE_APP_LAYOUT, true); },
        kRateUsDelay);
}

void GameProcessModule::OnMapLoaded()
{
    if (Map::MapModule* map = m_map.Get()) {
        // Dropped on the first load, so the start animations are not run again by a later signal.
        m_mapLoadedSubscription.Reset();
        // A hook takes over the start completely: it receives the map, and RunMapAnimations is
        // then left to it.
        if (const Hooks& hooks = CurrentHooks(); hooks.mapLoaded) {
            hooks.mapLoaded(*map);
        } else {
            map->RunMapAnimations();
        }
    }
    if (m_performance != nullptr) {
        m_performance->CheckPerformance();
    }
}

// Closes the HUD, then either asks about the win streak or goes straight to the failed screen.
// With a streak at stake, the outcome waits for the player's answer, which arrives later through
// the subscription made here.
void GameProcessModule::OnLevelFailed()
{
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::MAIN_MENU_LAYOUT, false);
    if (Data::FeatureRecords::WinStreakData().LevelFailed()) {
        // The streak had progress: the win-streak screen asks first.
        UnsubscribeWinStreak();
        // Any earlier wait is dropped first, so two failures in a row don't leave two handlers
        // answering one close.
        m_winStreakSubscription = Data::FeatureRecords::OnWinStreakLayoutClose().Connect([this](bool kept) {
            UnsubscribeWinStreak();
            // Keeping the streak is handled like a skip: the level advances, and the event sent
            // here leads to LoadLevel through the handler from Subscribe.
            if (kept) {
                Map::MapTools::Skipped = true;
                Levels::LevelTools::IncrementCurrentAndUserLevel(false);
                GameplayEvents::SendPlayNextLevelEvent();
            } else {
                OpenLevelFailedLayout();
            }
        });
        LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::WIN_STREAK_LAYOUT, true);
    } else {
        OpenLevelFailedLayout();
    }
    // Logged right away on both paths, so a failure counts even if the player then keeps the
    // streak.
    if (const Data::PlayerData* profile = Profile()) {
        Analytics::AnalyticsModule::LogLevelFailed(*profile);
    }
}

void GameProcessModule::OpenLevelFailedLayout()
{
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::LEVEL_FAILED_LAYOUT(), true);
}

// Handlers go first, so events raised during teardown can't reach modules that are half destroyed.
// Each reference is cleared after its module is destroyed, which lets a second call pass over it,
// and the base class finishes last, as in ModuleInit.
void GameProcessModule::ModuleDestroy()
{
    Unsubscribe();
    if (Map::MapModule* map = m_map.Get()) {
        GlobalManager::DestroyModule(map);
    }
    m_map = eng::Handle<Map::MapModule>();
    if (Sound::SoundModule* sound = soundModule()) {
        GlobalManager::DestroyModule(sound);
    }
    m_sound = eng::Handle<Sound::SoundModule>();
    if (m_performance != nullptr) {
        m_performance->ControllerDestroy();
        m_performance.reset();
    }
    // Stays null when no hook supplied a screens module, hence the test.
    if (m_screens != nullptr) {
        GlobalManager::DestroyModule(m_screens);
        m_screens = nullptr;
    }
    if (m_camera != nullptr) {
        GlobalManager::DestroyModule(m_camera);
        m_camera = nullptr;
    }
    BaseNonMonoModule::ModuleDestroy();
}

}  // namespace Game::GameProcess
