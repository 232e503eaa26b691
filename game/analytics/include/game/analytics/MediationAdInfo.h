#pragma once

#include "game/analytics/MediationWaterfall.h"

#include <optional>
#include <string>

namespace Services::Analytics::Models {

// The ad-mediation SDK's record of one loaded or shown ad.
struct MediationAdInfo {
    std::string networkName;
    std::string adUnitId;
    std::string creativeId;
    std::string networkPlacement;
    // In US dollars.
    double revenue = 0.0;
    std::optional<MediationWaterfall> waterfall;

    // The record's text form, as debug lines show it.
    std::string ToString() const;
};

}  // namespace Services::Analytics::Models
