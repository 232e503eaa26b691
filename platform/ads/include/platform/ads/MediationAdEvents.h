#pragma once

#include "platform/ads/MediationTypes.h"

#include "eng/core/Signal.h"

#include <string>

namespace Platform {

// The notifications of one ad format. Raised on the main thread only, never
// inside the call that caused them. The first argument is the ad unit id.
struct MediationAdEvents {
    eng::Signal<const std::string&, const MediationAdInfo&> OnAdLoadedEvent;
    eng::Signal<const std::string&, const MediationErrorInfo&> OnAdLoadFailedEvent;
    eng::Signal<const std::string&, const MediationAdInfo&> OnAdRevenuePaidEvent;
    // Full-screen formats only.
    eng::Signal<const std::string&, const MediationErrorInfo&, const MediationAdInfo&> OnAdDisplayFailedEvent;
    eng::Signal<const std::string&, const MediationAdInfo&> OnAdHiddenEvent;
    // Rewarded only.
    eng::Signal<const std::string&, const MediationReward&, const MediationAdInfo&> OnAdReceivedRewardEvent;
};

}  // namespace Platform
