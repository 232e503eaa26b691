#pragma once

#include "game/analytics/AdType.h"

#include <string>

namespace Services::Analytics::Models {

class AdTypeExtensions {
public:
    // "banner", "interstitial", "rewarded", "mrec"; the empty text for any other value.
    static std::string AsStatValue(AdType type);
    // The enumerator's name ("Banner" ...), or the number for any other value.
    static std::string Name(AdType type);
};

}  // namespace Services::Analytics::Models
