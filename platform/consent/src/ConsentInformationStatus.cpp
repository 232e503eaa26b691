/*
 * Turns a consent status into its fixed text name.
 */
#include "platform/consent/IConsentSdk.h"

namespace Platform {

std::string ConsentInformationStatusName(ConsentInformationStatus status)
{
    switch (status) {
        case ConsentInformationStatus::NotRequired:
            return "NotRequired";
        case ConsentInformationStatus::Required:
            return "Required";
        case ConsentInformationStatus::Obtained:
            return "Obtained";
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enum.
        case ConsentInformationStatus::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace Platform
