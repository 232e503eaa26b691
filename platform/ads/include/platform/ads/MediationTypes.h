#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// The ad formats of the mediation SDK.
enum class MediationAdFormat { Banner, Interstitial, Rewarded, MRec };

// Which networks one mediation run asked, as the SDK reports it with a
// loaded ad and with a failed load.
struct MediationWaterfall {
    std::string name;
    std::string testName;
    std::int64_t latencyMillis = 0;
    // The name of each network that answered, in order.
    std::vector<std::string> networkResponses;
};

// The mediation SDK's record of one loaded or shown ad.
struct MediationAdInfo {
    std::string adUnitId;
    std::string networkName;
    std::string creativeId;
    std::string placement;
    std::string networkPlacement;
    // In US dollars; 0 or less when the network reported none.
    double revenue = 0.0;
    MediationWaterfall waterfall;
};

// Why a load or a display failed.
struct MediationErrorInfo {
    int code = 0;
    std::string message;
    MediationWaterfall waterfall;
};

// The reward a rewarded ad grants.
struct MediationReward {
    std::string label;
    int amount = 0;
};

// What the SDK reports once it has started.
struct MediationSdkConfiguration {
    bool isSuccessfullyInitialized = false;
    // Two-letter country code of the player, upper case; empty when unknown.
    std::string countryCode;
};

}  // namespace Platform
