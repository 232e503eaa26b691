#pragma once

#include "game/analytics/MediationWaterfall.h"

#include <optional>
#include <string>

namespace Services::Analytics::Models {

// The ad-mediation SDK's record of a failed load.
struct MediationErrorInfo {
    int code = 0;
    std::string message;
    std::optional<MediationWaterfall> waterfall;

    // The record's text form, as debug lines show it.
    std::string ToString() const;
};

}  // namespace Services::Analytics::Models
