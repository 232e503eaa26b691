#pragma once

#include "game/sdk/AmazonSettings.h"
#include "game/sdk/ApplovinSettings.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class IConsentSdk;
class IHeaderBiddingSdk;
class IMediationSdk;
}  // namespace Platform

namespace Services::Analytics {
class IAnalyticsService;
}

namespace Services {

// What the ads service and the mediation wrapper use of the SDK around them.
// The SDK object fills it once at start; every pointer is borrowed and must
// outlive the ads service. An empty function means the documented default.
struct AdsEnvironment {
    Platform::IMediationSdk* mediation = nullptr;
    // Null, or an empty amazon.sdkKey, switches the header-bidding partner off.
    Platform::IHeaderBiddingSdk* headerBidding = nullptr;
    Platform::IConsentSdk* consent = nullptr;
    // Null tracks nothing.
    Analytics::IAnalyticsService* analytics = nullptr;
    ApplovinSettings applovin;
    AmazonSettings amazon;
    // Whether the SDK has published itself; slots are created only then. Default: true.
    std::function<bool()> sdkInitialized;
    // Default: false.
    std::function<bool()> debugDevice;
    std::function<bool()> mediationDebugger;
    // The device's advertising id; default: none.
    std::function<std::string()> deviceIdfa;
    // The crash reporter's custom keys; default: dropped.
    std::function<void(std::string_view key, std::string_view value)> setCrashCustomKey;
    // The SDK's error report; default: an error line on "Lumeno".
    std::function<void(std::string_view message)> logError;
    // Real seconds the consent step may take before ads start without consent.
    double consentTimeoutSeconds = 10.0;
};

}  // namespace Services
