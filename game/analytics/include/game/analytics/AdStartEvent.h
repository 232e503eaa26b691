#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A ready ad handed to the mediation SDK to show.
class AdStartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdStartEvent";

    AdStartEvent(Models::AdType advertisementType, std::string placementId)
        : AdvertisementType(advertisementType), PlacementId(std::move(placementId))
    {
    }

    const Models::AdType AdvertisementType;
    const std::string PlacementId;
};

}  // namespace Services::Analytics::Events
