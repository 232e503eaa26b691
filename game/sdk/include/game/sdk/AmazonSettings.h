#pragma once

#include <string>

namespace Services {

// The header-bidding partner's app key and slot ids, from the build's local
// settings. An empty key switches the partner off. The key is never logged.
struct AmazonSettings {
    std::string sdkKey;
    std::string bannerMobile;
    std::string bannerTablet;
    std::string interstitialStatic;
    std::string interstitialVideo;
    std::string rewarded;
};

}  // namespace Services
