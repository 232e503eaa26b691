/*
 * Carries one failed ad load to its handlers as a value whose fields are fixed at construction.
 */
#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/MediationErrorInfo.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// The mediation SDK failed to load an ad.
class AdLoadFailedEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "AdLoadFailedEvent";

    // The id and the error info come in by value and are moved into the fields, so the event owns
    // its own data.
    AdLoadFailedEvent(Models::AdType advertisementType, std::string adUnitId,
                      Models::MediationErrorInfo errorInfo)
        : AdvertisementType(advertisementType),
          AdUnitId(std::move(adUnitId)),
          MaxSdkErrorInfo(std::move(errorInfo))
    {
    }

    const Models::AdType AdvertisementType;
    // Being const, it is copied even when the whole event is moved.
    const std::string AdUnitId;
    const Models::MediationErrorInfo MaxSdkErrorInfo;
};

}  // namespace Services::Analytics::Events
