/*
 * Carries one granted reward, with both the placement and the ad unit it came from, to its
 * handlers.
 */
#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/MediationAdInfo.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A rewarded ad granted its reward.
class AdRewardReceivedEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdRewardReceivedEvent";

    AdRewardReceivedEvent(std::string placementId, std::string adUnitId, Models::MediationAdInfo adInfo)
        : PlacementId(std::move(placementId)), AdUnitId(std::move(adUnitId)), MaxSdkAdInfo(std::move(adInfo))
    {
    }

    // Set here and not by the constructor, which therefore takes no ad kind: every event of this
    // type reports Rewarded.
    const Models::AdType AdvertisementType = Models::AdType::Rewarded;
    const std::string PlacementId;
    const std::string AdUnitId;
    const Models::MediationAdInfo MaxSdkAdInfo;
};

}  // namespace Services::Analytics::Events
