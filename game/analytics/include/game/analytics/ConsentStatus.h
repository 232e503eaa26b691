#pragma once

#include <string>

namespace Services::Analytics::Models {

// The consent-management SDK's consent states.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// "Unknown", "NotRequired", "Required", "Obtained".
std::string ConsentStatusName(ConsentStatus status);

}  // namespace Services::Analytics::Models
