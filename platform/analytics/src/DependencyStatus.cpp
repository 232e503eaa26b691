/*
 * Maps each DependencyStatus to a fixed string for display or logs; a value outside the enum also
 * gives "UnavailableOther", so the result is never null.
 */
#include "platform/analytics/DependencyStatus.h"

namespace Platform {

const char* DependencyStatusName(DependencyStatus status)
{
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            break;
    }
    return "UnavailableOther";
}

}  // namespace Platform
