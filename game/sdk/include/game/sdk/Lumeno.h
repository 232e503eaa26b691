#pragma once

#include "game/sdk/IAdsService.h"
#include "game/sdk/IAppStoreService.h"
#include "game/sdk/IDataService.h"
#include "game/sdk/IUAService.h"
#include "game/sdk/LumenoServices.h"
#include "game/sdk/LumenoSettings.h"

#include "game/analytics/ExceptionInfo.h"
#include "game/analytics/IAnalyticsService.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace eng {
class World;
}

namespace Services::Analytics {
class AnalyticsPlatform;
class AnalyticsService;
}  // namespace Services::Analytics

namespace Services {

class AdsService;
class DataService;
class LumenoAnalyticsServices;
class MainThreadAttributionSdk;
class OrlentaAnalyticsClient;

// The in-house SDK's main object: a component on a persistent object of the
// start scene. The first one boots the SDK when it wakes: the extension's
// pre-init, the backend client (checked every InitCheckInterval s of real
// time until Initialized), then in one step the store review service, the
// data service, analytics and the ads service (whose consent step it waits
// for), and last publishes itself (Initialized()). OnPostInit follows
// PostInitDelay s of game time later, the not-responding watchdog 5 s after
// that when the configuration enables it. A second SDK object destroys itself
// when it wakes. A return to the app after the configured gap counts a new
// session. Main thread only, except where a function says otherwise.
class Lumeno : public eng::Component {
public:
    ENG_COMPONENT(Lumeno)

    static constexpr std::string_view Version = "0.27";
    // Real seconds between checks of the backend client's state.
    static constexpr float InitCheckInterval = 0.1f;
    // Game seconds from publication to OnPostInit.
    static constexpr float PostInitDelay = 1.0f;
    // Game seconds from OnPostInit to the watchdog's start.
    static constexpr float AnrWatchdogDelay = 5.0f;

    explicit Lumeno(LumenoServices services = {});
    // A copy gets the services and none of the state.
    Lumeno(const Lumeno& other);
    ~Lumeno() override;

    // The app's one entry: a persistent object "Lumeno" with the SDK on it,
    // the performance tuner's starter when a tuner is given, and the support
    // desk on an object of its own when its SDK is given. Throws
    // std::invalid_argument when a required service is missing.
    static Lumeno& CreateSdkObject(eng::World& world, LumenoServices services);

    // Any thread.
    static bool Initialized();
    // Throws std::logic_error "Lumeno is not initialized" before publication;
    // so do the four service accessors below.
    static Lumeno& Instance();
    static IDataService& Data();
    static IAdsService& Ads();
    static Analytics::IAnalyticsService& Analytics();
    static IAppStoreService& AppStore();
    // Available at any time: Organic until an SDK object with an attribution SDK exists.
    static IUAService& UA();
    // The backend client's flags; false while there is none.
    static bool IsDebugDevice();
    static bool IsMediationDebuggerEnabled();
    // Opens the mediation SDK's debugger screen; false (and a log line) when
    // the SDK object or its mediation SDK is not there.
    static bool ShowMediationDebugger();
    // The packaged settings, read on first use through the asset catalogue
    // (AssetCatalogue::Main(), whose root must be set; before that the
    // defaults are returned and the read is tried again next time). A missing
    // or broken asset is logged once and gives the defaults (empty ids). The
    // platform records' adjustAppToken is the SDK object's attribution token.
    static const LumenoSettings& Settings();
    // Always the Google Play record, whatever appMarket says.
    static const LumenoPlatformSettings& CurrentPlatformSettings();
    // Replaces the held settings (nullopt reads the asset again on next use).
    static void SetSettings(std::optional<LumenoSettings> settings);
    // Runs the routine on the published SDK object; throws before publication.
    static eng::RoutineHandle StartInstanceCoroutine(eng::Routine routine);

    // An information line on the "Lumeno" channel and in the crash reporter's log. Any thread.
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    // An error line; once published, also one LumenoExceptionEvent with the
    // message and the cause through Analytics(). Never throws. Any thread.
    static void LogError(std::string_view message,
                         const std::optional<Analytics::ExceptionInfo>& exception = std::nullopt);

    // Optional: a component implementing IExtension whose hooks the start-up runs.
    eng::Handle<eng::Component> extension;

    void Awake() override;
    void OnDestroy() override;

    // Scheduled PostInitDelay s after publication.
    void OnPostInit();
    void InitializeAnrWatchdog();
    // Focus and pause notifications (the engine's AppEvents reach them).
    void OnApplicationFocus(bool focused);
    void OnApplicationPause(bool paused);

private:
    eng::Routine InitRoutine();
    eng::Routine PostInitRoutine();
    eng::Routine AnrWatchdogRoutine();
    void InstallConfiguration();
    void InitAnalytics();
    void CreateAdsService();
    void Publish();
    void Shutdown();
    // Local time in whole seconds since 0001-01-01.
    static std::int64_t Now();

    LumenoServices m_services;
    // Set on the one object that boots the SDK.
    bool m_booting = false;
    std::int64_t m_pausedOnTime = 0;
    std::uint64_t m_focusSubscription = 0;
    std::uint64_t m_pauseSubscription = 0;
    std::unique_ptr<LumenoAnalyticsServices> m_lumenoServices;
    std::unique_ptr<OrlentaAnalyticsClient> m_orlentaClient;
    std::unique_ptr<MainThreadAttributionSdk> m_attribution;
    std::unique_ptr<Analytics::AnalyticsPlatform> m_analyticsPlatform;
    std::unique_ptr<IAppStoreService> m_appStoreService;
    std::unique_ptr<DataService> m_dataService;
    // Expires with this object: a first-start mark arriving later is dropped.
    std::shared_ptr<bool> m_firstStartAlive = std::make_shared<bool>(true);
    std::shared_ptr<Analytics::AnalyticsService> m_analyticsService;
    std::unique_ptr<AdsService> m_adsService;
};

}  // namespace Services
