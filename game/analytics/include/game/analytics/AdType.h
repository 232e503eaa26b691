#pragma once

#include <cstdint>

namespace Services::Analytics::Models {

// Advertisement kinds as the mediation SDK numbers them; there is no 0.
enum class AdType : std::int32_t { Banner = 1, Interstitial = 2, Rewarded = 3, MRec = 4 };

}  // namespace Services::Analytics::Models
