#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Services {

// Which ad formats are switched on (the "adSlots" object of "adConfig").
struct AdSlots {
    bool bannerEnabled = true;
    bool interEnabled = true;
    bool rewardEnabled = true;
    // The partner's video interstitial slot instead of its static one.
    bool amazonVideoInterstitialEnabled = false;

    // Missing keys keep their defaults; a value of the wrong type keeps it too and is logged.
    static AdSlots FromJson(const nlohmann::json& section);
};

}  // namespace Services
