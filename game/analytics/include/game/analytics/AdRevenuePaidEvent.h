/*
 * Carries one paid impression with its mediation details to its handlers, and marks itself as an
 * event to keep.
 */
#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/MediationAdInfo.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// One paid impression, with its revenue.
class AdRevenuePaidEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdRevenuePaidEvent";

    AdRevenuePaidEvent(Models::AdType advertisementType, std::string adUnitId, Models::MediationAdInfo adInfo)
        : AdvertisementType(advertisementType), AdUnitId(std::move(adUnitId)), MaxSdkAdInfo(std::move(adInfo))
    {
    }

    // Fixed for the type: the answer does not depend on the ad kind or on the revenue, so even a
    // zero-revenue impression returns true.
    bool MustKeep() const override { return true; }

    const Models::AdType AdvertisementType;
    const std::string AdUnitId;
    const Models::MediationAdInfo MaxSdkAdInfo;
};

}  // namespace Services::Analytics::Events
