#pragma once

#include "game/sdk/AdSlots.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Services {

// Pacing of full-screen ads and the switched-on formats: the configuration's
// "adConfig" section. Times in seconds of real time.
struct AdConfig {
    // No interstitial before this long after the app started.
    std::int32_t skipAfterAppStart = 30;
    // The least pause after an interstitial.
    std::int32_t skipAfterAnyInterstitial = 35;
    // The least pause after a rewarded ad before an interstitial.
    std::int32_t skipAfterAnyRewarded = 45;
    AdSlots adSlots;

    // Missing keys keep their defaults; a value of the wrong type keeps it too and is logged.
    static AdConfig FromJson(const nlohmann::json& section);
    // The section of the configuration the game runs on (LumenoConfig::Current()).
    static AdConfig FromCurrentConfig();
};

}  // namespace Services
