/*
 * Records that an ad was wanted and none was ready, keyed by placement.
 */
#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// The requested ad kind had no ready ad.
class AdNoFillEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdNoFillEvent";

    // Unlike the load events it takes no ad unit id and no mediation info, just the kind and the
    // placement.
    AdNoFillEvent(Models::AdType advertisementType, std::string placementId)
        : AdvertisementType(advertisementType), PlacementId(std::move(placementId))
    {
    }

    const Models::AdType AdvertisementType;
    const std::string PlacementId;
};

}  // namespace Services::Analytics::Events
