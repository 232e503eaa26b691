#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A shown ad closed. Success: always for an interstitial; for a rewarded ad,
// whether the reward was received.
class AdShownEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdShownEvent";

    AdShownEvent(Models::AdType advertisementType, std::string placementId, bool success)
        : AdvertisementType(advertisementType), PlacementId(std::move(placementId)), Success(success)
    {
    }

    const Models::AdType AdvertisementType;
    // The placement of the last show.
    const std::string PlacementId;
    const bool Success;
};

}  // namespace Services::Analytics::Events
