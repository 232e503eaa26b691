#pragma once

#include "eng/core/Signal.h"
#include "game/core/GameAreas.h"
#include "game/sdk/SdkLocalSettings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
class WebClient;
class World;
}  // namespace eng

namespace OrlentaSpace {
struct LocalizationData;
}

namespace Platform {
class IAnalyticsSdk;
class IAnrWatchdogPlugin;
class IAttributionSdk;
class IBackendPlugin;
class IConsentSdk;
class IHeaderBiddingSdk;
class IMediationSdk;
class INotificationService;
class IPerformanceTuner;
class ISupportDeskSdk;
class JsonLinesOutbox;
namespace Store {
class IStore;
struct Product;
}  // namespace Store
}  // namespace Platform

namespace Game::Analytics {
class IGameFacts;
}

namespace Services {
class NotificationsModule;
class Orlenta;
}  // namespace Services

namespace Game::Offers {
class StorePurchases;
}

namespace Pinbloom {

class LevelScreensConnection;

// The platform stand-ins the game runs on: the desktop ones in the app, fakes
// in tests. The outbox (when there is one) is declared first so that it
// outlives the SDKs that write into it.
struct PlatformSet {
    std::unique_ptr<Platform::JsonLinesOutbox> outbox;
    std::unique_ptr<Platform::IBackendPlugin> backend;
    std::unique_ptr<Platform::IAnalyticsSdk> analyticsSdk;
    std::unique_ptr<Platform::IAttributionSdk> attribution;
    std::unique_ptr<Platform::IMediationSdk> mediation;
    std::unique_ptr<Platform::IHeaderBiddingSdk> headerBidding;
    std::unique_ptr<Platform::IConsentSdk> consent;
    std::unique_ptr<Platform::IAnrWatchdogPlugin> watchdog;
    // The in-app store the packs are bought through (the sandbox store on the
    // desktop); none: nothing is for sale.
    std::unique_ptr<Platform::Store::IStore> store;
    std::shared_ptr<Platform::ISupportDeskSdk> supportDesk;
    std::shared_ptr<Platform::IPerformanceTuner> performanceTuner;
    std::shared_ptr<Platform::INotificationService> notifications;
    // The watchdog's heartbeat, called once per frame before anything else;
    // empty when the watchdog hears none.
    std::function<void()> heartbeat;
    // Puts the stand-ins' window screens up (ads, consent form, support
    // desk); they stay up while the returned token lives. Empty, or an empty
    // token: the stand-ins keep their scripted behaviour.
    std::function<std::shared_ptr<void>(eng::World&)> installScreens;

    PlatformSet();
    ~PlatformSet();
    PlatformSet(PlatformSet&&) noexcept;
    PlatformSet& operator=(PlatformSet&&) noexcept;
};

struct BootOptions {
    // The machine's local settings (addresses and secrets); read from the data
    // folder when not given, so that a caller reading them once can pass them on.
    std::optional<Services::SdkLocalSettings> localSettings;
    // The persistent-data folder (saves, caches, the stand-ins' logs).
    std::filesystem::path dataFolder;
    // Where the packaged configuration copies ship (assets/config).
    std::filesystem::path packagedConfigFolder;
    // The data of the notification the app was opened from, if any.
    std::optional<std::string> openedFromNotification;
    // Plain http to loopback for the configuration and backend (tests only).
    bool allowLoopbackHttp = false;
    // The window build: the stand-ins show their screens (ads, consent form,
    // support desk: PlatformSet::installScreens). An answer given after the
    // consent step's time-out still reaches the ads.
    bool window = false;
    // The developer's local switch for the debug tools (--debug-tools or
    // PINBLOOM_DEBUG_TOOLS=1); honoured only in builds with the debug tools.
    bool debugToolsSwitch = false;
};

// Puts the game together over the engine: the backend client, the SDK object
// in the first scene, and the game areas (GameAreas, owned here and
// installed while Boot runs to destruction): each area registers its scene
// module, saved records, scene builders and start-up steps in RegisterAreas,
// and the SDK, analytics, ads and notifications wiring fills its own steps.
// Boot then loads the first scene and the frame loop does the rest. One per
// process, on the main world. It must outlive the world's objects: the
// application clears the world at shutdown, before this is destroyed; call
// Detach before that.
class GameComposition {
public:
    GameComposition(BootOptions options, PlatformSet platforms);
    ~GameComposition();
    GameComposition(const GameComposition&) = delete;
    GameComposition& operator=(const GameComposition&) = delete;

    // The desktop stand-ins: JSON-lines logs, the durable backend queue, the
    // simulated ad network, the consent and support stand-ins, the
    // notification schedule file and the not-responding watchdog on the engine.
    static PlatformSet DesktopPlatforms(const BootOptions& options, eng::Engine& engine, eng::WebClient& web);
    // What the sandbox store sells, with its sandbox price texts.
    static std::vector<Platform::Store::Product> SandboxCatalogue();

    void Boot(eng::World& world);
    // Takes the stand-ins' screens down and unhooks them from the frame loop.
    // Before the application shuts the engine down.
    void Detach();

    PlatformSet& platforms() { return m_platforms; }
    Services::Orlenta* orlenta() { return m_orlenta.get(); }
    // The grants of the store's products; null before Boot or without a store.
    Game::Offers::StorePurchases* purchases() { return m_purchases.get(); }

private:
    static void RegisterAreas(Core::Startup::GameAreas& areas, const BootOptions& options);
    void InstallRecords();
    void InstallHooks();
    void CreateNotificationsModule();
    void TryRequestNotificationsAuthorization();
    const std::vector<OrlentaSpace::LocalizationData>* RemoteLocalization();

    BootOptions m_options;
    PlatformSet m_platforms;
    Core::Startup::GameAreas m_areas;
    // Before the platforms go: it unhooks itself from their store.
    std::unique_ptr<Game::Offers::StorePurchases> m_purchases;
    std::unique_ptr<Game::Analytics::IGameFacts> m_facts;
    std::unique_ptr<LevelScreensConnection> m_levelScreens;
    std::unique_ptr<Services::Orlenta> m_orlenta;
    std::unique_ptr<Services::NotificationsModule> m_notificationsModule;
    std::unique_ptr<std::vector<OrlentaSpace::LocalizationData>> m_packagedTexts;
    std::unique_ptr<std::vector<OrlentaSpace::LocalizationData>> m_remoteTexts;
    // A secret: kept in memory only, never logged.
    std::string m_attributionAppToken;
    eng::Subscription m_rewardedSubscription;
    eng::Subscription m_gameplayEntrySubscription;
    std::uint64_t m_heartbeatHook = 0;
    eng::World* m_sceneWorld = nullptr;
    std::vector<std::string> m_registeredScenes;  // scene builders this game registered there
    eng::Engine* m_engine = nullptr;
    std::shared_ptr<void> m_screens;
    // Expires first, with the composition: callbacks that outlive it check it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace Pinbloom
