#include "app/boot/GameComposition.h"

#include "LevelScreensConnection.h"
#include "OfflineStandIns.h"

#include "eng/store/SettingsStore.h"
#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/CoreGameFacts.h"
#include "game/analytics/FirstSessionFunnel.h"
#include "game/analytics/GameEventHandlers.h"
#include "game/analytics/SessionTimeUpdater.h"
#include "game/core/DataModule.h"
#include "game/core/DateTime.h"
#include "game/core/FontManager.h"
#include "game/core/GameBoot.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/Modules.h"
#include "game/core/PackagedLocalization.h"
#include "game/core/PlaceholderArea.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/SaveDataContainer.h"
#include "game/core/StartupHooks.h"
#include "game/debug/DebugArea.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/EconomyArea.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/RotatingOffer.h"
#include "game/economy/SkinsArea.h"
#include "game/economy/StorePurchases.h"
#include "game/events/EventsArea.h"
#include "game/level/GameProcessModule.h"
#include "game/level/LevelArea.h"
#include "game/level/LevelGameFacts.h"
#include "game/level/MapModule.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/MenusArea.h"
#include "game/menus/SettingsLayout.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeArea.h"
#include "game/merge/NavigationLayout.h"
#include "game/rooms/RoomsArea.h"
#include "game/sdk/AdsModule.h"
#include "game/sdk/DeviceNotificationsController.h"
#include "game/sdk/HelpShiftIngameManager.h"
#include "game/sdk/Lumeno.h"
#include "game/sdk/NotificationsAuthorizationRequestController.h"
#include "game/sdk/NotificationsData.h"
#include "game/sdk/NotificationsModule.h"
#include "game/sdk/Orlenta.h"
#include "game/sdk/OrlentaRemoteConfig.h"
#include "game/sdk/SdkLocalSettings.h"
#include "game/sdk/SupportDeskSettings.h"
#include "game/sdk/UpdateRewardConfig.h"
#include "game/sdk/UpdateRewardData.h"
#include "platform/store/SandboxStore.h"

#include "platform/ads/FakeHeaderBiddingSdk.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/DesktopAnalyticsSdk.h"
#include "platform/analytics/JsonLinesOutbox.h"
#include "platform/attribution/DesktopAttributionSdk.h"
#include "platform/attribution/NullAttributionSdk.h"
#include "platform/backend/DesktopBackendPlugin.h"
#include "platform/consent/DesktopConsentSdk.h"
#include "platform/notifications/DesktopNotificationService.h"
#include "platform/screens/DesktopScreens.h"
#include "platform/support/DesktopSupportDesk.h"
#include "platform/telemetry/DesktopPerformanceTuner.h"
#include "platform/watchdog/DesktopAnrWatchdog.h"

#include "eng/app/AppInfo.h"
#include "eng/app/AppPaths.h"
#include "eng/app/DamagedInstall.h"
#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/net/WebClient.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/FontLibrary.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace Pinbloom {

// Defined here and not in the header, because the unique_ptr members need the complete platform
// types to delete them, and the header only declares those names.
PlatformSet::PlatformSet() = default;
PlatformSet::~PlatformSet() = default;
// Moving a set moves only the owners; the objects stay at their heap addresses. The raw pointers
// captured by heartbeat and installScreens, and the outbox references inside the SDKs, therefore
// stay good when the set goes into a composition.
PlatformSet::PlatformSet(PlatformSet&&) noexcept = default;
PlatformSet& PlatformSet::operator=(PlatformSet&&) noexcept = default;

namespace {

// Log channel for the messages of this unit.
constexpr const char* kChannel = "boot";
// The decor every level is built into: without it no level has a pot.
constexpr const char* kLevelDecorKey = "LevelDecor";

// The player has earned a plant once past the fifth level: level + 1 > 5 (no profile yet: false).
bool UserHasEarnedAtLeastOnePlant()
{
    // Null until the data module exists, and the && then stops before the profile is read. With
    // UserLevel() at 4 the test is 5 > 5, false; at 5 it is 6 > 5, true.
    const Game::Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr && data->PlayerData().UserLevel() + 1 > 5;
}

// The asset system's start: reads the catalogue's index (again, when the
// application's first read has not finished) and then the packaged texts;
// done runs on the main thread once both ended, whether or not they worked.
// The catalogue outlives the game: loads that end after the composition
// that asked is gone (a later start in the same process) are dropped.
void InitializeAssets(std::function<void()> done,
                      std::unique_ptr<std::vector<OrlentaSpace::LocalizationData>>* texts,
                      std::weak_ptr<int> alive)
{
    // The second half of the start, run with the outcome of the index read. It holds texts as a
    // bare pointer to a member of the composition, so alive has to be checked before texts or done
    // is touched.
    auto loadTexts = [done = std::move(done), texts, alive](bool ready) {
        // The composition is gone: return without calling done, which leads back into its start-up
        // sequence.
        if (alive.expired()) {
            return;
        }
        // Fetched anew instead of captured, as this may run long after InitializeAssets has
        // returned.
        eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
        // A failed index is reported, yet done is still called so that the start-up does not hang.
        // The texts stay unset, and RemoteLocalization copes with that.
        if (!ready) {
            // Without its index no level, decor or sound of the game can load.
            eng::DamagedInstall::Report(catalogue.refusal().empty() ? "the asset catalogue could not be read"
                                                                    : catalogue.refusal());
            done();
            return;
        }
        // Every text of the game is drawn with the default font: without it
        // the screens are blank, which no retry mends.
        if (eng::FontLibrary::Main().DefaultFont() == nullptr) {
            // Only a report: the start goes on, and so it does after the missing decor entry
            // below.
            eng::DamagedInstall::Report(
                eng::Str("the game's font ", eng::FontLibrary::Main().defaultPath(), " cannot be opened"));
        }
        if (catalogue.Find(kLevelDecorKey) == nullptr) {
            eng::DamagedInstall::Report(eng::Str("the asset catalogue of ", catalogue.Root(),
                                                 " has no entry \"", kLevelDecorKey, "\""));
        }
        // Every shipped file is looked at once (beside the game's start, on
        // the catalogue's thread): a missing level or a sound cut short is a
        // damaged install to say at once, not a failure found level by level.
        catalogue.CheckFilesAsync([alive](const std::vector<std::string>& problems) {
            // Checked again, because the file check ends at a time of its own, possibly after the
            // composition has gone. Nothing waits for it: done does not depend on its result.
            if (alive.expired()) {
                return;
            }
            for (const std::string& problem : problems) {
                eng::DamagedInstall::Report(problem);
            }
        });
        // The last step of the chain, and on this path the one that calls done.
        Core::I18n::PackagedLocalization::Load(
            eng::AssetCatalogue::Main(),
            [done, texts, alive](std::optional<std::vector<OrlentaSpace::LocalizationData>> records) {
                if (alive.expired()) {
                    return;
                }
                // With no records *texts keeps what it held, null on a first start, and done runs
                // all the same.
                if (records) {
                    *texts =
                        std::make_unique<std::vector<OrlentaSpace::LocalizationData>>(std::move(*records));
                }
                done();
            });
    };
    eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    // The application's own read has already finished, so the index is not read a second time.
    if (catalogue.IsReady()) {
        loadTexts(true);
    } else {
        // The closure moves into the catalogue's request and is called with true or false once the
        // read ends.
        catalogue.InitializeAsync(eng::AppPaths::ReadOnlyDataPath(), std::move(loadTexts));
    }
}

}  // namespace

// Only stores what it is given and creates the two helpers; nothing global is touched before Boot.
// Because m_facts and m_levelScreens exist from here on, the hooks use them without a null check.
GameComposition::GameComposition(BootOptions options, PlatformSet platforms)
    : m_options(std::move(options)),
      m_platforms(std::move(platforms)),
      m_facts(std::make_unique<Game::Level::LevelGameFacts>()),
      m_levelScreens(std::make_unique<LevelScreensConnection>())
{
}

// Clears the global tables and subscriptions while the members they lead to are still alive. The
// members then go in reverse order of declaration: m_alive first, which silences pending asset
// callbacks, and m_platforms after the objects that borrow from it.
GameComposition::~GameComposition()
{
    // Does little if the application has already called it: the first call leaves the scene list
    // empty and the world and engine pointers null, so neither is used again.
    Detach();
    // Another GameAreas may have been made current since; only this composition's own is
    // withdrawn.
    if (&Core::Startup::GameAreas::Current() == &m_areas) {
        Core::Startup::GameAreas::SetCurrent(nullptr);
    }
    Game::Ads::AdsModule::SetAdsService(nullptr);
    Game::Ads::AdsModule::SetNoAdsQuery(nullptr);
    Game::MainMenu::LevelFlowHooks::Current() = {};
    // sendBackendEvent in this table captures the composition, so it must be emptied before
    // m_orlenta is destroyed.
    Game::MainMenu::MenuServiceHooks::Current() = {};
    Game::MainMenu::GameplayScreenMakers::Current() = {};
    Game::Merge::GreenhouseScreenMakers::Current() = {};
    Game::Merge::GreenhousePageMakers::Current() = {};
    m_rewardedSubscription.Reset();
    // This handler captures the composition too; a later entry into gameplay would otherwise call
    // into a destroyed object.
    m_gameplayEntrySubscription.Reset();
    Game::Analytics::AnalyticsModule::UnsubscribeFromProfileReports();
    Game::Analytics::AnalyticsMediator::SetInstance(nullptr);
}

PlatformSet GameComposition::DesktopPlatforms(const BootOptions& options, eng::Engine& engine,
                                              eng::WebClient& web)
{
    PlatformSet set;
    // Settings passed in the options win; otherwise the data folder is read here, and once more by
    // Boot.
    const Services::SdkLocalSettings settings =
        options.localSettings ? *options.localSettings : Services::SdkLocalSettings::Load(options.dataFolder);
    // Opened before the SDKs because analytics, attribution and the support desk are built on it.
    // It can come back null, which selects the second branch below.
    set.outbox = Platform::JsonLinesOutbox::Open(options.dataFolder / "analytics");

    Platform::DesktopBackendPlugin::Options backend;
    // The queue is a file in the data folder, so events that wait there are not tied to one run.
    backend.queueFile = options.dataFolder / "backend-events.db";
    backend.backendUrl = settings.backendUrl;
    backend.allowLoopbackHttp = options.allowLoopbackHttp;
    set.backend = std::make_unique<Platform::DesktopBackendPlugin>(backend, web);

    std::shared_ptr<Platform::DesktopSupportDesk> desk;
    if (set.outbox != nullptr) {
        // The SDK gets a reference to the outbox object itself, not to the set's pointer, so
        // returning or moving the set does not disturb it.
        set.analyticsSdk = std::make_unique<Platform::DesktopAnalyticsSdk>(
            *set.outbox, Platform::DesktopAnalyticsSdk::Options{});
        set.attribution = std::make_unique<Platform::DesktopAttributionSdk>(
            *set.outbox, Platform::DesktopAttributionSdk::Options{});
        desk = std::make_shared<Platform::DesktopSupportDesk>(set.outbox.get());
    } else {
        // The game still runs; what the stand-ins are handed is let go.
        eng::LogError(kChannel, "the analytics logs cannot be written; analytics stays on this run only");
        set.analyticsSdk = std::make_unique<OfflineAnalyticsSdk>(eng::MainThreadQueue::Main());
        // Switched off: nothing is sent and no milestone counts as kept (the next start sends it).
        set.attribution = std::make_unique<Platform::NullAttributionSdk>();
        desk = std::make_shared<Platform::DesktopSupportDesk>();
    }
    Platform::SimulatedAdNetwork::Options network;
    // The window's ads stay up for a few seconds; headless runs do not wait.
    network.watchSeconds = options.window ? 5.0 : 0.0;
    auto mediation = std::make_unique<Platform::SimulatedAdNetwork>(network, eng::MainThreadQueue::Main());
    mediation->AttachTo(engine);
    // Taken before the move below, which leaves the local mediation pointer null. The same pattern
    // follows for the consent SDK, the support desk, the store and the watchdog.
    Platform::SimulatedAdNetwork* adScreens = mediation.get();
    set.mediation = std::move(mediation);
    set.headerBidding = std::make_unique<Platform::FakeHeaderBiddingSdk>(eng::MainThreadQueue::Main());
    Platform::DesktopConsentSdk::Options consent;
    consent.dataFolder = options.dataFolder;
    auto consentSdk = std::make_unique<Platform::DesktopConsentSdk>(consent, eng::MainThreadQueue::Main());
    Platform::DesktopConsentSdk* consentScreen = consentSdk.get();
    set.consent = std::move(consentSdk);
    // The three stand-ins belong to the set, which outlives the screens (Detach drops them).
    Platform::DesktopSupportDesk* supportScreens = desk.get();
    set.supportDesk = std::move(desk);
    auto store = std::make_unique<Platform::Store::SandboxStore>(options.dataFolder / "sandbox-store.json");
    // The products are set while the store is still held by its concrete type, before Boot can put
    // StorePurchases on top of it.
    store->SetProducts(SandboxCatalogue());
    Platform::Store::SandboxStore* storeDialog = store.get();
    set.store = std::move(store);
    // Captures raw pointers, so the token it returns must be dropped before the set is destroyed.
    // Boot calls it only for a window build.
    set.installScreens = [adScreens, consentScreen, supportScreens,
                          storeDialog](eng::World& world) -> std::shared_ptr<void> {
        return Platform::InstallDesktopScreens(world, *adScreens, *consentScreen, *supportScreens,
                                               storeDialog);
    };
    auto watchdog = std::make_unique<Platform::DesktopAnrWatchdog>();
    Platform::DesktopAnrWatchdog* watchdogBeats = watchdog.get();
    // Boot registers this as a frame hook. It holds the watchdog by raw pointer, which is why
    // Detach has to remove the hook before the platforms go.
    set.heartbeat = [watchdogBeats] { watchdogBeats->Heartbeat(); };
    set.watchdog = std::move(watchdog);
    set.performanceTuner = std::make_shared<Platform::DesktopPerformanceTuner>();
    set.notifications = std::make_shared<Platform::DesktopNotificationService>(
        options.dataFolder, options.openedFromNotification);
    return set;
}

// Each row is a product id, a title and a price text. What a purchase gives is not decided here:
// the grants are bound to StorePurchases separately, so a new amount in a title needs the matching
// change there.
std::vector<Platform::Store::Product> GameComposition::SandboxCatalogue()
{
    return {
        {"GemPack1", "60 gems", "$0.99"},
        {"GemPack2", "360 gems", "$4.99"},
        {"GemPack3", "840 gems", "$9.99"},
        {"GemPack4", "1,920 gems", "$19.99"},
        {"GemPack5", "5,400 gems", "$49.99"},
        {"GemPack6", "13,500 gems", "$99.99"},
        {"NoAds", "No ads", "$2.99"},
        {"NoAdsWithRewards", "No ads and prizes", "$4.99"},
        {"RotatingOffer1", "Special pack", "$4.99"},
        {"RotatingOffer2", "Skins pack", "$2.99"},
    };
}

// Call it once per composition: the backend plugin is moved out of m_platforms, which leaves
// platforms().backend null. The order matters. The backend client and the purchases come first as
// the hooks use them, then the areas, then this class's own records and hooks on top of them, and
// GameBoot last.
void GameComposition::Boot(eng::World& world)
{
    const Services::SdkLocalSettings settings = m_options.localSettings
                                                    ? *m_options.localSettings
                                                    : Services::SdkLocalSettings::Load(m_options.dataFolder);
    const Services::LumenoPlatformSettings& platform = Services::Lumeno::CurrentPlatformSettings();

    Services::Orlenta::Options orlenta;
    orlenta.dataFolder = m_options.dataFolder;
    orlenta.packagedConfigFolder = m_options.packagedConfigFolder;
    orlenta.gameId = platform.orlentaGameId;
    orlenta.appVersion = eng::AppInfo::Version();
    orlenta.deviceModel = eng::AppInfo::DeviceModel();
    orlenta.deviceOS = eng::AppInfo::OperatingSystem();
    orlenta.deviceLanguageCode = eng::AppInfo::Language();
    orlenta.settings = settings;
    // Kept in a member because the local settings end with this call, while the SDK object that
    // needs the token is created later, in populateFirstScene.
    m_attributionAppToken = settings.attributionAppToken;
    orlenta.allowLoopbackHttp = m_options.allowLoopbackHttp;
    // Must exist before GameBoot::Start: the configVersion and remoteLocalization hooks
    // dereference it without a check.
    m_orlenta =
        std::make_unique<Services::Orlenta>(std::move(orlenta), std::move(m_platforms.backend),
                                            eng::WebClient::Main(), world, eng::MainThreadQueue::Main());

    // May be null; the game then boots without the heartbeat hook, and Detach skips its removal.
    m_engine = eng::Engine::Current();
    if (m_engine != nullptr && m_platforms.heartbeat) {
        // The watchdog hears the loop's heartbeat once per frame, first of all.
        m_heartbeatHook = m_engine->AddHook(eng::FramePhase::Input, m_platforms.heartbeat, -10);
    }
    // Both are needed: recorded or desktop screens in the set stay down unless the options ask for
    // a window.
    if (m_options.window && m_platforms.installScreens) {
        m_screens = m_platforms.installScreens(world);
    }
    // Without a store m_purchases stays null, and the createAdsModule hook checks for that. Only
    // the gem pack and no-ads grants are bound here; the timed packs need the configuration, and
    // deliveries begin with Start() in that same hook.
    if (m_platforms.store != nullptr) {
        m_purchases = std::make_unique<Game::Offers::StorePurchases>(
            *m_platforms.store, eng::SettingsStore::Main(),
            Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>());
        Game::Offers::BindGemPackGrants(*m_purchases);
        Game::Offers::BindNoAdsGrants(*m_purchases);
    }
    // The ads gate and the settings popup read the no-ads record.
    Game::Ads::AdsModule::SetNoAdsQuery([] { return Game::Offers::NoAdsOwned(); });
    // Both queries ask again on each call and keep no copy from boot, so a purchase made during
    // the session can change the answer.
    Game::MainMenu::MenuServiceHooks::Current().noAdsPurchased = [] { return Game::Offers::NoAdsOwned(); };
    // The areas register first, so that the records and hooks set in the next two calls replace
    // what an area put in the same place. The other way round an area could displace the SDK
    // wiring.
    RegisterAreas(m_areas, m_options);
    InstallRecords();
    InstallHooks();
    // Made current before GameBoot runs, since GameBoot is handed only the world and not the
    // areas.
    Core::Startup::GameAreas::SetCurrent(&m_areas);
    Game::Analytics::AnalyticsModule::SubscribeToProfileReports();
    // The world and the returned names are kept together so that Detach removes just the scenes
    // this game added.
    m_sceneWorld = &world;
    m_registeredScenes = Core::Startup::GameBoot::RegisterScenes(world);
    Core::Startup::GameBoot::Start(world);
}

// Undoes what Boot hooked into the engine and the world, so both must still exist at the first
// call. Each handle is cleared after use, which lets the destructor call this again without
// removing anything twice.
void GameComposition::Detach()
{
    // The SDK's ads service goes with the world; nothing may reach it after the loop.
    Game::Ads::AdsModule::SetAdsService(nullptr);
    // The gate is cleared only when it is the one the createAdsModule hook set; a gate put there
    // by someone else stays.
    if (Core::Ads::RewardedAdsGate::Gate() == &Game::Ads::AdsModule::RewardedGate()) {
        Core::Ads::RewardedAdsGate::SetGate(nullptr);
    }
    m_screens.reset();
    // The scene builders hold this game's areas and options: a game started
    // after this one in the same process registers its own.
    if (m_sceneWorld != nullptr) {
        for (const std::string& name : m_registeredScenes) {
            m_sceneWorld->UnregisterScene(name);
        }
    }
    m_registeredScenes.clear();
    m_sceneWorld = nullptr;
    // An id of 0 stands for no hook. The hook reaches the watchdog through a raw pointer, so it
    // may not stay on the engine after m_platforms is gone.
    if (m_engine != nullptr && m_heartbeatHook != 0) {
        m_engine->RemoveHook(m_heartbeatHook);
    }
    m_heartbeatHook = 0;
    m_engine = nullptr;
}

// PlaceholderArea comes first so that an area with real content can take over its entries. When
// adding an area, choose its place by whose entries it should override.
void GameComposition::RegisterAreas(Core::Startup::GameAreas& areas, const BootOptions& options)
{
    // One line per game area, in this order: a later area replaces what an
    // earlier one registered for the same scene module, record, scene or step.
    Core::GameStates::PlaceholderArea::Register(areas);
    Game::MainMenu::MenusArea::Register(areas);
    Game::Offers::EconomyArea::Register(areas);
    Game::Skins::SkinsArea::Register(areas);
    Game::Level::LevelArea::Register(areas);
    Game::Merge::MergeArea::Register(areas);
    Game::Data::EventsArea::Register(areas);
    Game::Rooms::RoomsArea::Register(areas);
    // Comes after the menus and the level area, so its entries win over theirs; only DebugArea can
    // still replace them.
    LevelScreensConnection::Register(areas);
    Game::Debug::DebugArea::Register(areas, {options.debugToolsSwitch});
}

// Registers factories, not records: the data module is passed in when a record is made. Called
// after RegisterAreas, so these two win over an area's entry for the same record.
void GameComposition::InstallRecords()
{
    using Game::Data::DataModule;
    m_areas.SetRecord(DataModule::Record::NotificationsData,
                      [](const DataModule&) { return std::make_unique<Services::NotificationsData>(); });
    m_areas.SetRecord(DataModule::Record::UpdateRewardData, [](const DataModule& module) {
        // The address of the module's own profile is captured, so this record must not outlive the
        // module. The level is read through it whenever the record asks, not fixed when the record
        // is created.
        const Game::Data::PlayerData* profile = &module.PlayerData();
        return std::make_unique<Services::UpdateRewardData>(eng::AppInfo::Version(),
                                                            Services::UpdateRewardConfig::FromCurrentConfig(),
                                                            [profile] { return profile->UserLevel(); });
    });
}

// Fills the start-up table of m_areas and the global tables of the menus and the level flow. The
// closures run later, so they see the members as they are at that time: m_purchases may be null,
// m_notificationsModule not yet made.
void GameComposition::InstallHooks()
{
    using Core::Startup::StartupHooks;
    using Game::Analytics::FirstSessionFunnel;
    StartupHooks& hooks = m_areas.startup;
    hooks.sdkInitialized = [] { return Services::Lumeno::Initialized(); };
    hooks.registerAnalyticsHandlers = [] {
        // Lumeno::Analytics() is asked for only once the SDK is up; without it the start continues
        // with no handlers.
        if (!Services::Lumeno::Initialized()) {
            eng::LogError(kChannel, "the SDK is not up; the game's analytics handlers are not registered");
            return;
        }
        // A standard exception during registration is logged and goes no further, so analytics
        // trouble does not stop the start-up.
        try {
            Services::Analytics::GameEventHandlers::RegisterAll(Services::Lumeno::Analytics());
        } catch (const std::exception& failure) {
            eng::LogError(kChannel, eng::Str("analytics handlers: ", failure.what()));
        }
    };
    hooks.remoteLocalization = [this] { return RemoteLocalization(); };
    hooks.configVersion = [this] { return m_orlenta->RemoteConfig().Version(); };
    hooks.tryRequestNotificationsAuthorization = [this] { TryRequestNotificationsAuthorization(); };
    hooks.trackPublisherKitLoadedStep = [] { FirstSessionFunnel::TrackPublisherKitLoadedStep(); };
    hooks.trackGameModulesLoaded = [] { FirstSessionFunnel::TrackGameModulesLoaded(); };
    hooks.trackLoadingGameplayScene = [] { FirstSessionFunnel::TrackLoadingGameplayScene(); };
    hooks.trackFirstGameStart = [](const std::string& version) {
        Game::Analytics::AnalyticsModule::TrackFirstGameStart(version);
    };
    hooks.trackGameStart = [](const std::string& version) {
        Game::Analytics::AnalyticsModule::TrackGameStart(version);
    };
    hooks.createSessionTimeUpdater = [] {
        eng::World::Main()
            .CreateObject("SessionTimeUpdater")
            .AddComponent<Game::Analytics::SessionTimeUpdater>();
    };
    // The first form of this hook, which the assignment further down wraps.
    hooks.createAdsModule = [] {
        // Without the SDK (a scene started on its own) the module shows no ads.
        Game::Ads::AdsModule::SetAdsService(Services::Lumeno::Initialized() ? &Services::Lumeno::Ads()
                                                                            : nullptr);
        // The ads service is set before the module is created and the gate after it. Detach
        // withdraws both.
        Core::GlobalManager::GlobalManager::CreateModule<Game::Ads::AdsModule>(false, true);
        // The rewarded buttons of every screen ask the core's gate; it is this module.
        Core::Ads::RewardedAdsGate::SetGate(&Game::Ads::AdsModule::RewardedGate());
    };
    // The store's deliveries are taken once the profile is loaded (the data
    // module comes before the ads module): purchases approved but not
    // granted in an earlier run are granted now.
    hooks.createAdsModule = [this, createAds = std::move(hooks.createAdsModule)] {
        // createAds is the hook set just above, moved into this closure before the name is
        // assigned again. Calling hooks.createAdsModule here instead would call this closure
        // without end.
        createAds();
        if (m_purchases != nullptr) {
            // The timed packs are named by the configuration, known by now.
            Game::Offers::BindTemporaryOfferGrants(*m_purchases);
            // Last, after the timed packs are bound: a purchase left over from an earlier run can
            // then find its grant, whichever kind of pack it was for.
            m_purchases->Start();
        }
    };
    hooks.initAnalytics = [] { Game::Analytics::AnalyticsMediator::InitAnalytics(); };
    hooks.createNotificationsModule = [this] { CreateNotificationsModule(); };
    // The empty callback means that nothing waits for this interstitial to end, unlike the menus'
    // version below.
    hooks.showInterstitial = [](std::string_view placement) {
        Game::Ads::AdsModule::ShowInterstitial(placement, {});
    };
    // The settings popup's backend events and support screen.
    auto& menus = Game::MainMenu::MenuServiceHooks::Current();
    // The table is global and this closure holds the composition; the destructor empties it before
    // m_orlenta goes.
    menus.sendBackendEvent = [this](std::string_view name) {
        if (m_orlenta) {
            m_orlenta->SendEvent(name, "");
        }
    };
    menus.trackAppRate = [](std::string_view mark) { Game::Analytics::AnalyticsModule::TrackAppRate(mark); };
    // Without a support desk instance the request does nothing.
    menus.showSupportFaq = [] {
        if (Services::HelpShiftIngameManager* desk = Services::HelpShiftIngameManager::Instance()) {
            desk->ShowFaqs();
        }
    };
    m_levelScreens->Install();
    // The level flow's banner and rate-us moments reach the ads module here.
    auto& process = Game::GameProcess::GameProcessModule::CurrentHooks();
    // These three capture nothing and go to the static ads module, so they hold no pointer to this
    // composition.
    process.showBanner = [] { Game::Ads::AdsModule::ShowBanner(); };
    process.hideBanner = [] { Game::Ads::AdsModule::HideBanner(); };
    process.onRateUsShow = [] { Game::Ads::AdsModule::OnRateUsShow(); };
    // The menus' interstitials, each with the way on it holds back.
    Game::MainMenu::LevelFlowHooks::Current().showInterstitial = [](std::string_view placement,
                                                                    std::function<void()> done) {
        // done is handed over and not called here: the menu's way on continues when the ads module
        // calls it.
        Game::Ads::AdsModule::ShowInterstitial(placement, std::move(done));
    };
    // Runs when GameBoot fills the first scene. Most services are borrowed by raw pointer and stay
    // owned by this composition, so the SDK object must go before it does; the support desk and
    // the performance tuner are shared. The backend is not listed, as it already belongs to
    // m_orlenta.
    hooks.populateFirstScene = [this](eng::World& firstWorld) {
        Services::LumenoServices services;
        services.orlenta = m_orlenta.get();
        services.queue = &eng::MainThreadQueue::Main();
        services.analyticsSdk = m_platforms.analyticsSdk.get();
        services.attribution = m_platforms.attribution.get();
        services.gameFacts = m_facts.get();
        services.mediation = m_platforms.mediation.get();
        services.headerBidding = m_platforms.headerBidding.get();
        services.consent = m_platforms.consent.get();
        services.watchdog = m_platforms.watchdog.get();
        services.supportDesk = m_platforms.supportDesk;
        // Read from the data folder at this point, not taken from BootOptions::localSettings.
        services.supportDeskSettings = Services::SupportDeskSettings::Load(m_options.dataFolder);
        services.performanceTuner = m_platforms.performanceTuner;
        services.attributionAppToken = m_attributionAppToken;
        Services::Lumeno::CreateSdkObject(firstWorld, std::move(services));
        // The fonts of every language, on a persistent object of their own,
        // before any localized text starts.
        firstWorld.CreateObject("FontManager")
            .AddComponent<Core::I18n::FontManager>()
            .LoadFromLibrary(eng::FontLibrary::Main());
    };
    hooks.initializeAssetSystem = [this](std::function<void()> done) {
        // m_alive is passed as a weak pointer and guards the address of m_packagedTexts, so a load
        // that ends after this composition writes nothing into it.
        InitializeAssets(std::move(done), &m_packagedTexts, m_alive);
    };
    // The handle is kept in a member so that the destructor can disconnect the handler from the
    // static signal; so is the next one.
    m_rewardedSubscription =
        Game::Ads::AdsModule::OnRewardedCompleted().Connect([](const std::string& placement) {
            Game::Analytics::AnalyticsModule::TrackRewardedCompleted(placement);
        });
    // Each entry into the gameplay state asks again (the rule may allow it by now).
    m_gameplayEntrySubscription = Core::GameStates::GameStatesModule::OnGameplayStateEntry().Connect(
        [this] { TryRequestNotificationsAuthorization(); });
}

// Does nothing until CreateNotificationsModule has succeeded, so the start-up hook and the
// gameplay entry may both call it at any time.
void GameComposition::TryRequestNotificationsAuthorization()
{
    if (m_notificationsModule != nullptr) {
        Services::NotificationsAuthorizationRequestController::TryRequestAuthorization(
            *m_notificationsModule);
    }
}

// Needs the NotificationsData record, whose factory InstallRecords registers, and a notification
// service. When either is missing it logs and leaves m_notificationsModule null, and authorization
// requests are then skipped.
void GameComposition::CreateNotificationsModule()
{
    // Null when no data module is up, which the lookup below turns into a missing record.
    const Game::Data::DataModule* data = Core::Modules::DataModule();
    const auto* records =
        data != nullptr
            ? data->GetAs<Services::NotificationsData>(Game::Data::DataModule::Record::NotificationsData)
            : nullptr;
    if (records == nullptr || m_platforms.notifications == nullptr) {
        eng::LogError(kChannel, "no notification schedule: the notifications module is not created");
        return;
    }
    Services::NotificationsModule::Sources sources;
    // The texts are looked up when the module asks for them, not when it is created.
    sources.localizedText = [](const std::string& key) {
        return Core::I18n::Localization::GetLocalizedText(key);
    };
    sources.lastOpenedBallTime = [] { return std::optional<Core::DateTime>{}; };
    sources.superPinTime = [] { return std::optional<Core::DateTime>{}; };
    sources.trackNotificationOpened = [](std::string_view opened) {
        Game::Analytics::AnalyticsMediator::Instance().TrackPushNotificationOpened(opened);
    };
    sources.userHasEarnedAtLeastOnePlant = [] { return UserHasEarnedAtLeastOnePlant(); };
    m_notificationsModule = std::make_unique<Services::NotificationsModule>(
        std::make_unique<Services::DeviceNotificationsController>(m_platforms.notifications), *records,
        std::move(sources));
    // The manager gets a bare pointer while ownership stays in m_notificationsModule, so this
    // composition must outlive the manager's use of the module.
    Core::GlobalManager::GlobalManager::AddModule(m_notificationsModule.get(), false, true);
}

// Returns the texts the caller still has to set up, or null when there are none. If the package
// has keys A and B and the configuration only B, the packaged pair is set up here and the returned
// list then replaces B alone. The composition owns the result, and a later call may replace the
// remote list.
const std::vector<OrlentaSpace::LocalizationData>* GameComposition::RemoteLocalization()
{
    // The packaged texts first, so every key reads offline; the configuration's
    // own array then replaces the keys it carries.
    const nlohmann::json& remote = m_orlenta->RemoteConfig().RemoteJsonConfig();
    // On a value that is not a JSON object find returns end(), so a configuration that was never
    // filled falls through to the packaged texts.
    const auto found = remote.find("localization");
    std::optional<std::vector<OrlentaSpace::LocalizationData>> records;
    if (found != remote.end()) {
        records = OrlentaSpace::LocalizationData::FromJsonArray(*found);
    }
    // Covers both a configuration without the key and an array that could not be turned into
    // records. The packaged list is returned without being set up here, and it is null if its own
    // load failed.
    if (!records) {
        return m_packagedTexts.get();
    }
    if (m_packagedTexts != nullptr) {
        Core::I18n::Localization::Setup(m_packagedTexts.get());
    }
    // Moved into a member because the caller receives only a pointer; a list returned by an
    // earlier call is destroyed here.
    m_remoteTexts = std::make_unique<std::vector<OrlentaSpace::LocalizationData>>(std::move(*records));
    return m_remoteTexts.get();
}

}  // namespace Pinbloom
