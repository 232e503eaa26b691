/*
 * Boots the game's SDK services on one persistent scene object and gives static access to them.
 * Awake claims the boot flag and builds the analytics platform; InitRoutine then waits for the
 * backend client and creates the data, analytics and ads services, each of which needs the one
 * before. Publish makes the instance visible at the end, and Shutdown withdraws it. Settings come
 * from a JSON asset with the attribution token written over it, and focus and pause changes decide
 * when a new session is reported.
 */
#include "game/sdk/Lumeno.h"

#include "game/sdk/APTInitializer.h"
#include "game/sdk/AdsService.h"
#include "game/sdk/AnrWatchdog.h"
#include "game/sdk/AppStoreService.h"
#include "game/sdk/DataService.h"
#include "game/sdk/FirebaseInit.h"
#include "game/sdk/HelpShiftIngameManager.h"
#include "game/sdk/IExtension.h"
#include "game/sdk/LumenoAnalyticsServices.h"
#include "game/sdk/MainThreadAttributionSdk.h"
#include "game/sdk/Orlenta.h"
#include "game/sdk/OrlentaAnalyticsClient.h"
#include "game/sdk/UAService.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/AnalyticsService.h"
#include "game/analytics/CpaEventsService.h"
#include "game/analytics/FirstGameStartEvent.h"
#include "game/analytics/GameStartEvent.h"

#include "game/core/RemoteGameConfig.h"

#include "platform/ads/IMediationSdk.h"
#include "platform/analytics/IAnalyticsSdk.h"

#include "eng/app/AppEvents.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Services {
namespace {

constexpr const char* kChannel = "Lumeno";
// From 0001-01-01 to the Unix epoch.
constexpr std::int64_t kSecondsBeforeUnixEpoch = 62135596800;

// Set while an object boots or runs the SDK.
bool g_loading = false;
// Set by Publish at the end of start-up, so Instance() throws while the component exists but is
// still booting.
eng::Handle<Lumeno> g_instance;
// Readable from any thread: whether g_instance is published, and its analytics service.
std::atomic<bool> g_initialized{false};
// Held by the caller while it reports, so a report from another thread never
// meets a service that shutdown has just let go.
std::atomic<std::shared_ptr<Analytics::AnalyticsService>> g_analytics;

// The slot outlives the SDK object. Awake and Shutdown assign a new value into it, so a reference
// from UA() stays bound to the same object, with a null attribution SDK whenever nothing is
// booted.
UAService& UaSlot()
{
    static UAService service(nullptr);
    return service;
}

struct HeldSettings {
    // Empty means not loaded yet, and the next Settings() call tries again. A failed load also
    // fills it, with defaults.
    std::optional<LumenoSettings> settings;
    // What is returned while the catalogue is not ready yet.
    LumenoSettings pending;
    bool notReadyLogged = false;
    // Kept apart from the settings so that it survives when they are replaced or loaded again.
    std::string attributionAppToken;
};

HeldSettings& Held()
{
    static HeldSettings held;
    return held;
}

// The asset's file: the catalogue entry's once the index is read; before
// that, where the game ships it.
std::optional<std::string> ReadSettingsText(const eng::AssetCatalogue& catalogue)
{
    if (!catalogue.IsReady()) {
        return catalogue.ReadBuiltIn(LumenoSettings::kPackagedFile);
    }
    const eng::AssetEntry* entry = catalogue.Find(LumenoSettings::kAssetKey);
    if (entry == nullptr) {
        eng::LogError(kChannel, eng::Str("The SDK settings asset \"", LumenoSettings::kAssetKey,
                                         "\" is not in the catalogue; backend and ad ids stay empty"));
        // Empty text and not nullopt: the missing entry has been logged already, and nullopt would
        // make Settings() log a read error on top. Both end in default settings.
        return std::string();
    }
    return catalogue.ReadBuiltIn(entry->file);
}

LumenoSettings LoadSettings(const std::string& text)
{
    // With exceptions switched off, malformed text comes back as a discarded value, and start-up
    // goes on with default settings.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        eng::LogError(kChannel, "The SDK settings asset is not valid JSON; backend and ad ids stay empty");
        return {};
    }
    return LumenoSettings::FromJson(document);
}

// Overwrites the token in all three platform records, including any value that came in through
// SetSettings.
void ApplyToken(LumenoSettings& settings, const std::string& token)
{
    settings.android.googlePlay.adjustAppToken = token;
    settings.android.amazonStore.adjustAppToken = token;
    settings.ios.adjustAppToken = token;
}

// Covers services that start-up dereferences without a check of its own. Others, such as
// mediation, the store, the tuner and the support desk, may be null.
bool HasRequiredServices(const LumenoServices& services)
{
    return services.orlenta != nullptr && services.queue != nullptr && services.analyticsSdk != nullptr &&
           services.attribution != nullptr && services.gameFacts != nullptr;
}

}  // namespace

Lumeno::Lumeno(LumenoServices services) : m_services(std::move(services)) {}

// Only the extension and the services are copied. The boot state is not, so a copy owns no running
// services and its Shutdown returns at once.
Lumeno::Lumeno(const Lumeno& other)
    : Component(other), extension(other.extension), m_services(other.m_services)
{
}

// Covers an object that dies without OnDestroy; after a regular OnDestroy the call does nothing,
// because m_booting is already false.
Lumeno::~Lumeno()
{
    Shutdown();
}

Lumeno& Lumeno::CreateSdkObject(eng::World& world, LumenoServices services)
{
    if (!HasRequiredServices(services)) {
        throw std::invalid_argument(
            "The SDK needs a backend client, a main-thread queue, the analytics and attribution SDKs "
            "and the game facts");
    }
    // Copied out first, because services is moved into the component below and its pointers cannot
    // be relied on afterwards.
    const auto tuner = services.performanceTuner;
    const auto supportDesk = services.supportDesk;
    const SupportDeskSettings supportDeskSettings = services.supportDeskSettings;

    eng::SceneObject& object = world.CreateObject("Lumeno");
    Lumeno& lumeno = object.AddComponent<Lumeno>(std::move(services));
    // Relies on Awake having run inside AddComponent. A rejected duplicate leaves m_booting false
    // and gets no helper components.
    if (lumeno.m_booting) {
        if (tuner) {
            object.AddComponent<APTInitializer>(tuner);
        }
        if (supportDesk) {
            world.CreateObject("HelpShiftIngameManager")
                .AddComponent<HelpShiftIngameManager>(supportDesk, supportDeskSettings);
        }
    }
    return lumeno;
}

// --- statics ---------------------------------------------------------------

bool Lumeno::Initialized()
{
    return g_initialized.load();
}

Lumeno& Lumeno::Instance()
{
    Lumeno* instance = g_instance.Get();
    if (instance == nullptr) {
        throw std::logic_error("Lumeno is not initialized");
    }
    return *instance;
}

IDataService& Lumeno::Data()
{
    // The service pointers are not checked in these accessors: Publish runs after InitRoutine has
    // created them, so an instance that Instance() returns has them.
    return *Instance().m_dataService;
}

IAdsService& Lumeno::Ads()
{
    return *Instance().m_adsService;
}

Analytics::IAnalyticsService& Lumeno::Analytics()
{
    return *Instance().m_analyticsService;
}

IAppStoreService& Lumeno::AppStore()
{
    return *Instance().m_appStoreService;
}

IUAService& Lumeno::UA()
{
    return UaSlot();
}

bool Lumeno::IsDebugDevice()
{
    const Orlenta* orlenta = Orlenta::Current();
    return orlenta != nullptr && orlenta->DebugDevice();
}

bool Lumeno::IsMediationDebuggerEnabled()
{
    const Orlenta* orlenta = Orlenta::Current();
    return orlenta != nullptr && orlenta->MediationDebugger();
}

bool Lumeno::ShowMediationDebugger()
{
    Lumeno* instance = g_instance.Get();
    Platform::IMediationSdk* mediation = instance != nullptr ? instance->m_services.mediation : nullptr;
    if (mediation == nullptr) {
        eng::LogWarning(kChannel, "No mediation SDK: its debugger cannot open");
        return false;
    }
    mediation->ShowMediationDebugger();
    return true;
}

// Loads the settings once and then returns the held record. While the catalogue has no root, it
// returns the pending record and caches nothing, so a later call tries again; the warning about
// this is logged once. After that, an unreadable or invalid asset is cached as default settings
// and is not read again.
const LumenoSettings& Lumeno::Settings()
{
    HeldSettings& held = Held();
    if (!held.settings) {
        const eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
        if (catalogue.Root().empty()) {
            if (!held.notReadyLogged) {
                held.notReadyLogged = true;
                eng::LogWarning(kChannel, "The SDK settings were asked for before the assets were set up");
            }
            ApplyToken(held.pending, held.attributionAppToken);
            return held.pending;
        }
        const std::optional<std::string> text = ReadSettingsText(catalogue);
        if (!text) {
            eng::LogError(kChannel,
                          "The SDK settings asset could not be read; backend and ad ids stay empty");
        }
        held.settings = text && !text->empty() ? LoadSettings(*text) : LumenoSettings{};
    }
    // Applied on each call, since Awake may set the token after the settings were first loaded.
    ApplyToken(*held.settings, held.attributionAppToken);
    return *held.settings;
}

const LumenoPlatformSettings& Lumeno::CurrentPlatformSettings()
{
    return Settings().android.googlePlay;
}

// Passing nullopt discards the record, and the next Settings() call reads the asset again.
// References obtained from Settings() point into this record, so they should not be held across
// the call.
void Lumeno::SetSettings(std::optional<LumenoSettings> settings)
{
    Held().settings = std::move(settings);
}

eng::RoutineHandle Lumeno::StartInstanceCoroutine(eng::Routine routine)
{
    return Instance().StartRoutine(std::move(routine));
}

void Lumeno::Log(std::string_view message)
{
    eng::LogInfo(kChannel, message);
    Analytics::AnalyticsPlatform::Current().AnalyticsSdk().CrashLog(message);
}

void Lumeno::LogWarning(std::string_view message)
{
    eng::LogWarning(kChannel, message);
    Analytics::AnalyticsPlatform::Current().AnalyticsSdk().CrashLog(message);
}

void Lumeno::LogError(std::string_view message, const std::optional<Analytics::ExceptionInfo>& exception)
{
    // Before Publish and after Shutdown this condition fails, and the error goes to the log only.
    if (const std::shared_ptr<Analytics::AnalyticsService> analytics = g_analytics.load();
        analytics != nullptr && Initialized()) {
        // Writes the error line and tracks the exception event, guarded against report loops.
        analytics->LogError(message, exception);
        return;
    }
    try {
        if (exception) {
            eng::LogError(kChannel, eng::Str(message, ": ", exception->typeName, ": ", exception->message));
        } else {
            eng::LogError(kChannel, message);
        }
    } catch (...) {
        // Reporting never throws into the failing caller.
    }
}

// --- lifecycle -------------------------------------------------------------

void Lumeno::Awake()
{
    eng::World& world = gameObject().world();
    // g_loading covers the time before Publish, when g_instance is still null: without it, a
    // second object created during start-up would boot as well.
    if (g_instance.Get() != nullptr || g_loading) {
        eng::LogWarning(kChannel, "A second SDK object was created; it is destroyed");
        world.Destroy(&gameObject());
        return;
    }
    // Checked again here, since a component that was not added through CreateSdkObject has not
    // passed that check.
    if (!HasRequiredServices(m_services)) {
        eng::LogError(kChannel, "The SDK object has no platform services; the SDK does not start");
        return;
    }
    g_loading = true;
    m_booting = true;
    world.DontDestroyOnLoad(gameObject());

    Held().attributionAppToken = m_services.attributionAppToken;
    UaSlot() = UAService(m_services.attribution);
    m_lumenoServices = std::make_unique<LumenoAnalyticsServices>(m_services.attributionAppToken);
    m_orlentaClient = std::make_unique<OrlentaAnalyticsClient>(*m_services.orlenta);
    m_attribution = std::make_unique<MainThreadAttributionSdk>(*m_services.attribution, *m_services.queue);
    // Built on references to the three objects created above, so they come first and have to live
    // as long as the platform does.
    m_analyticsPlatform = std::make_unique<Analytics::AnalyticsPlatform>(
        *m_lumenoServices, *m_orlentaClient, *m_services.analyticsSdk, *m_attribution, *m_services.gameFacts);
    Analytics::AnalyticsPlatform::SetCurrent(m_analyticsPlatform.get());

    AnrWatchdog::Hooks hooks;
    hooks.plugin = m_services.watchdog;
    hooks.crashReporter = m_services.analyticsSdk;
    hooks.queue = m_services.queue;
    // The cause is wrapped in a runtime_error so that it reaches LogError as exception info next
    // to the message.
    hooks.logError = [](std::string_view message, std::string_view cause) {
        LogError(message, Analytics::ExceptionInfo::From(std::runtime_error(std::string(cause))));
    };
    AnrWatchdog::SetHooks(std::move(hooks));

    m_focusSubscription =
        eng::AppEvents::OnFocusChanged().Subscribe([this](bool focused) { OnApplicationFocus(focused); });
    m_pauseSubscription =
        eng::AppEvents::OnPauseChanged().Subscribe([this](bool paused) { OnApplicationPause(paused); });
    // Comes last, because the routine works with the analytics platform set up above.
    StartRoutine(InitRoutine());
}

void Lumeno::OnDestroy()
{
    Shutdown();
}

void Lumeno::Shutdown()
{
    // Makes a repeated call harmless and stops an object that never booted, such as a rejected
    // duplicate, from clearing the globals of the running one.
    if (!m_booting) {
        return;
    }
    m_booting = false;
    eng::AppEvents::OnFocusChanged().Unsubscribe(m_focusSubscription);
    eng::AppEvents::OnPauseChanged().Unsubscribe(m_pauseSubscription);
    g_initialized.store(false);
    g_analytics.store(nullptr);
    g_instance = nullptr;
    g_loading = false;
    AnrWatchdog::SetHooks({});
    UaSlot() = UAService(nullptr);
    // The ads service's wrapper borrows the analytics service: it goes first.
    m_adsService.reset();
    if (m_analyticsPlatform) {
        m_analyticsPlatform->SetAnalyticsService(nullptr);
        // Cleared only while it is still this object's platform; one that has been set since then
        // stays.
        if (&Analytics::AnalyticsPlatform::Current() == m_analyticsPlatform.get()) {
            Analytics::AnalyticsPlatform::SetCurrent(nullptr);
        }
    }
}

// --- start-up --------------------------------------------------------------

eng::Routine Lumeno::InitRoutine()
{
    // An extension that does not implement IExtension is skipped. Otherwise its OnPreInit finishes
    // before the backend client is started.
    if (auto* hooks = dynamic_cast<IExtension*>(extension.Get())) {
        co_await hooks->OnPreInit();
    }

    Orlenta& orlenta = *m_services.orlenta;
    // The client may have been started elsewhere, so Init is called only from the Initial state.
    // The loop below then polls without a time limit: nothing after it runs until the client
    // reports Initialized.
    if (orlenta.CurrentState() == Orlenta::State::Initial) {
        orlenta.Init();
    }
    while (orlenta.CurrentState() != Orlenta::State::Initialized) {
        co_await eng::WaitSecondsRealtime(InitCheckInterval);
    }

    m_appStoreService = std::make_unique<AppStoreService>();
    InstallConfiguration();
    eng::SettingsStore& store = m_services.store != nullptr ? *m_services.store : eng::SettingsStore::Main();
    Platform::IAnalyticsSdk* analyticsSdk = m_services.analyticsSdk;
    // The callback tells the data service whether the SDK already holds the first-start event
    // durably. The name must match the one InitAnalytics waits for.
    m_dataService = std::make_unique<DataService>(orlenta.RemoteConfig().Version(), store, [analyticsSdk] {
        return analyticsSdk != nullptr && analyticsSdk->HasDurableEvent("first_game_start");
    });
    // The order is fixed: InitAnalytics reads the data service, and the ads service is given the
    // analytics service.
    InitAnalytics();
    CreateAdsService();
    // Publishing waits for the ads start-up, so Instance() and the accessors built on it keep
    // throwing until that has finished.
    co_await m_adsService->Init();
    Publish();
}

void Lumeno::InstallConfiguration()
{
    // Every key the configuration lacks keeps the record's default.
    auto config = std::make_shared<Game::Config::RemoteGameConfig>();
    config->Overlay(m_services.orlenta->RemoteConfig().GameConfig());
    Game::Config::LumenoConfig::SetCurrent(std::move(config));
}

void Lumeno::InitAnalytics()
{
    const DataService& data = *m_dataService;
    m_analyticsService = std::make_shared<Analytics::AnalyticsService>(data.CurrentConfigVersion(),
                                                                       data.InitialConfigVersion());
    // The platform gets a bare pointer, which Shutdown sets back to null while the service still
    // exists.
    m_analyticsPlatform->SetAnalyticsService(m_analyticsService.get());
    gameObject().AddComponent<FirebaseInit>(m_services.queue, m_analyticsService);
    m_analyticsService->SetCpaEventsService(std::make_shared<Analytics::CpaEventsService>(
        *m_analyticsService, data.CpaEvents(), *m_services.queue));
    if (data.IsFirstGameStart()) {
        m_analyticsService->TrackEvent(Analytics::Events::FirstGameStartEvent());
        // Marked only once the event is kept: a kill before that reports it
        // again at the next start, a kill after it never does.
        if (m_services.analyticsSdk == nullptr) {
            // With no SDK there is no confirmation to wait for, so the event counts as reported at
            // once.
            m_dataService->MarkFirstGameStartReported();
        } else {
            // The data service travels as a bare pointer, so a weak token goes with it: the mark
            // is made only while the token exists and holds true. The check sits in the posted
            // lambda, right before the use, because the object may go away between the SDK's
            // report and the queue's turn.
            std::weak_ptr<bool> alive = m_firstStartAlive;
            DataService* service = m_dataService.get();
            eng::MainThreadQueue* queue = m_services.queue;
            m_services.analyticsSdk->WhenEventDurable("first_game_start", [alive, service, queue] {
                queue->Post([alive, service] {
                    if (const auto a = alive.lock(); a && *a) {
                        service->MarkFirstGameStartReported();
                    }
                });
            });
        }
    }
    // Tracked at each start, and on a first start after the first-start event.
    m_analyticsService->TrackEvent(Analytics::Events::GameStartEvent(data.SessionSerialNumber()));
}

void Lumeno::CreateAdsService()
{
    const LumenoPlatformSettings& platform = CurrentPlatformSettings();
    AdsEnvironment env;
    env.mediation = m_services.mediation;
    env.headerBidding = m_services.headerBidding;
    env.consent = m_services.consent;
    env.analytics = m_analyticsService.get();
    env.applovin = platform.applovin;
    env.amazon = platform.amazon;
    // Evaluated at each call and not when the environment is built: it gives false while the ads
    // service runs its Init and true after Publish.
    env.sdkInitialized = [] { return Initialized(); };
    env.debugDevice = [] { return IsDebugDevice(); };
    env.mediationDebugger = [] { return IsMediationDebuggerEnabled(); };
    // This callback and the next hold bare service pointers, which must stay valid as long as the
    // ads service can call them.
    env.deviceIdfa = [orlenta = m_services.orlenta] { return orlenta->DeviceIdfa(); };
    env.setCrashCustomKey = [sdk = m_services.analyticsSdk](std::string_view key, std::string_view value) {
        sdk->SetCrashCustomKey(key, value);
    };
    env.logError = [](std::string_view message) { LogError(message); };
    env.consentTimeoutSeconds = m_services.consentTimeoutSeconds;
    m_adsService = std::make_unique<AdsService>(gameObject(), std::move(env));
}

void Lumeno::Publish()
{
    // The instance and the analytics service are set before the flag, because code that sees
    // Initialized() return true may call Instance() straight away.
    g_instance = this;
    g_analytics.store(m_analyticsService);
    g_initialized.store(true);
    Log("Lumeno initialized");
    char seconds[32];
    // Start-up time with one decimal: 4.26 s is stored as "4.3", under a key that includes the SDK
    // version.
    std::snprintf(seconds, sizeof seconds, "%.1f", eng::Time::realtimeSinceStartup);
    m_services.analyticsSdk->SetCrashCustomKey(eng::Str("Lumeno ", Version), seconds);
    StartRoutine(PostInitRoutine());
}

// First of two delays in a row: the watchdog starts no earlier than PostInitDelay plus
// AnrWatchdogDelay after Publish. If the configuration disables it, the second routine is not
// started.
eng::Routine Lumeno::PostInitRoutine()
{
    co_await eng::WaitSeconds(PostInitDelay);
    OnPostInit();
}

void Lumeno::OnPostInit()
{
    if (m_dataService->AnrWatchdogConfig().enabled) {
        StartRoutine(AnrWatchdogRoutine());
    } else {
        Log("ANR Watchdog disabled");
    }
}

eng::Routine Lumeno::AnrWatchdogRoutine()
{
    co_await eng::WaitSeconds(AnrWatchdogDelay);
    InitializeAnrWatchdog();
}

void Lumeno::InitializeAnrWatchdog()
{
    AnrWatchdog::Initialize(m_dataService->AnrWatchdogConfig().timeout);
}

// --- sessions --------------------------------------------------------------

std::int64_t Lumeno::Now()
{
    // Local wall-clock time in whole seconds since year 1: 1970-01-01 00:01:40 local time gives
    // 62135596800 + 100 = 62135596900. Present-day values are far above 0, which leaves 0 free to
    // mean that no pause is recorded.
    const auto local = eng::Clock::Current().LocalNow();
    return std::chrono::floor<std::chrono::seconds>(local.time_since_epoch()).count() +
           kSecondsBeforeUnixEpoch;
}

void Lumeno::OnApplicationFocus(bool focused)
{
    if (!focused) {
        m_pausedOnTime = Now();
        return;
    }
    // Initialized() comes first because the data service does not exist earlier in start-up. With
    // a minimal gap of 60, focus lost at 1000 and regained at 1070 starts a new session; regained
    // at 1030 it continues the old one. A gap of exactly 60 counts as new.
    if (Initialized() && m_pausedOnTime > 0 &&
        Now() - m_pausedOnTime >= m_dataService->SessionTracking().minimalGapBetweenSessions) {
        const int session = m_dataService->GenerateNextSessionSerialNumber();
        m_analyticsService->TrackEvent(Analytics::Events::GameStartEvent(session));
    }
    // Cleared on each return of focus, so a second focus event without a loss in between cannot
    // count the same gap again.
    m_pausedOnTime = 0;
}

// Only the start of a pause matters here, as the gap is judged when focus returns. A pause that
// follows the loss of focus moves the recorded time forward.
void Lumeno::OnApplicationPause(bool paused)
{
    if (paused) {
        m_pausedOnTime = Now();
    }
}

}  // namespace Services
