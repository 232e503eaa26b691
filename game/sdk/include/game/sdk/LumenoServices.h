#pragma once

#include "game/sdk/SupportDeskSettings.h"

#include <memory>
#include <string>

namespace eng {
class MainThreadQueue;
class SettingsStore;
}  // namespace eng

namespace Platform {
class IAnalyticsSdk;
class IAnrWatchdogPlugin;
class IAttributionSdk;
class IConsentSdk;
class IHeaderBiddingSdk;
class IMediationSdk;
class IPerformanceTuner;
class ISupportDeskSdk;
}  // namespace Platform

namespace Game::Analytics {
class IGameFacts;
}

namespace Services {

class Orlenta;

// What the SDK object runs on: the backend client and the platform SDKs (the
// desktop stand-ins in the game, fakes in tests). Everything is borrowed and
// must outlive the SDK object, except the two shared ones it keeps alive.
struct LumenoServices {
    // Required. Started by the SDK object when it is still in its Initial state.
    Orlenta* orlenta = nullptr;
    // Required: the queue the frame loop drains; SDK callbacks reach the main thread through it.
    eng::MainThreadQueue* queue = nullptr;
    // Required.
    Platform::IAnalyticsSdk* analyticsSdk = nullptr;
    // Required.
    Platform::IAttributionSdk* attribution = nullptr;
    // Required: the game's facts that analytics records read.
    Game::Analytics::IGameFacts* gameFacts = nullptr;
    // Null: the engine's stored settings (SettingsStore::Main()).
    eng::SettingsStore* store = nullptr;
    // Null: no ads are ever filled.
    Platform::IMediationSdk* mediation = nullptr;
    // Null: no header bidding.
    Platform::IHeaderBiddingSdk* headerBidding = nullptr;
    // Null: ads start without consent.
    Platform::IConsentSdk* consent = nullptr;
    // Null: an enabled watchdog reports "ANR Watchdog initialization failure".
    Platform::IAnrWatchdogPlugin* watchdog = nullptr;
    // Null: no support desk object is made.
    std::shared_ptr<Platform::ISupportDeskSdk> supportDesk;
    SupportDeskSettings supportDeskSettings;
    // Null: no performance telemetry.
    std::shared_ptr<Platform::IPerformanceTuner> performanceTuner;
    // The attribution SDK's app token, from the machine's local settings
    // (never the repository). A secret: never logged.
    std::string attributionAppToken;
    // Real seconds the consent step may take before ads start without consent.
    double consentTimeoutSeconds = 10.0;
};

}  // namespace Services
