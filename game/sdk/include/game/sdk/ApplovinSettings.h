#pragma once

#include <string>

namespace Services {

// The ad-mediation SDK's key and ad units, from the build's local settings
// (never the repository). The key is a secret: never logged.
struct ApplovinSettings {
    std::string sdkKey;
    std::string adUnitBanner;
    std::string adUnitInterstitial;
    std::string adUnitRewarded;
};

}  // namespace Services
