/*
 * Reports whether a rewarded ad can be shown; with no gate installed the answer is false.
 */
#include "game/core/RewardedAdsGate.h"

#include "game/core/IRewardedAdsGate.h"

namespace Core::Ads {

bool RewardedAdsGate::IsRewardedAdReady()
{
    return s_gate != nullptr && s_gate->IsRewardedAdReady();
}

}  // namespace Core::Ads
