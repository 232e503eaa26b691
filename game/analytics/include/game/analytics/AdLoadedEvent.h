/*
 * Carries one successful ad load, with the mediation details, to its handlers as a read-only
 * value.
 */
#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/MediationAdInfo.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// The mediation SDK loaded an ad of any kind.
class AdLoadedEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdLoadedEvent";

    // Both the id and the ad info are moved in, so the event stays usable after the caller's
    // objects are gone.
    AdLoadedEvent(Models::AdType advertisementType, std::string adUnitId, Models::MediationAdInfo adInfo)
        : AdvertisementType(advertisementType), AdUnitId(std::move(adUnitId)), MaxSdkAdInfo(std::move(adInfo))
    {
    }

    const Models::AdType AdvertisementType;
    const std::string AdUnitId;
    const Models::MediationAdInfo MaxSdkAdInfo;
};

}  // namespace Services::Analytics::Events
