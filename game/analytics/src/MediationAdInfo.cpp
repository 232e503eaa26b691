/*
 * Formats an ad's unit, network, placement, creative and revenue as one bracketed line of labelled
 * values, in a fixed order.
 */
#include "game/analytics/MediationAdInfo.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Models {

std::string MediationAdInfo::ToString() const
{
    return eng::Str("[AdInfo adUnitIdentifier: ", adUnitId, ", networkName: ", networkName,
                    ", networkPlacement: ", networkPlacement, ", creativeIdentifier: ", creativeId,
                    ", revenue: ", revenue, "]");
}

}  // namespace Services::Analytics::Models
