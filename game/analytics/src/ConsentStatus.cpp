/*
 * Maps a consent status to the fixed text that ConsentStatusEventHandler reports.
 */
#include "game/analytics/ConsentStatus.h"

namespace Services::Analytics::Models {

std::string ConsentStatusName(ConsentStatus status)
{
    switch (status) {
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
        case ConsentStatus::Unknown:
            break;
    }
    // Also reached by values outside the enumerators, so the function returns text for every
    // input.
    return "Unknown";
}

}  // namespace Services::Analytics::Models
