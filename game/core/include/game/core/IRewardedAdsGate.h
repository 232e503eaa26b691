#pragma once

#include <functional>
#include <string_view>

namespace Core::Ads {

// What the core needs of the game's advertising gate (the SDK's ads module
// implements it: AdsModule::RewardedGate, installed at start-up). Main thread
// only; the completion also runs on the main thread, and may run inside
// ShowRewardedAd when nothing can be shown (the rewarded button defers its
// reward to its next frame either way).
class IRewardedAdsGate {
public:
    virtual ~IRewardedAdsGate() = default;

    // True when a rewarded advertisement is loaded, for any placement.
    virtual bool IsRewardedAdReady() const = 0;
    // Shows a rewarded advertisement for the placement; onComplete(true)
    // when it ended with a reward, onComplete(false) otherwise.
    virtual void ShowRewardedAd(std::string_view placement, std::function<void(bool success)> onComplete) = 0;
};

}  // namespace Core::Ads
