#pragma once

#include <functional>
#include <string>

namespace Services {

// The SDK's ads service as the game reaches it. Every result callback is
// called exactly once, possibly before the call returns. Main thread only.
class IAdsService {
public:
    virtual ~IAdsService() = default;

    virtual void SetUserConsentGranted(bool granted) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // result(true) after an interstitial was shown and closed; result(false)
    // when none could be shown. result may be empty.
    virtual void ShowInterstitial(std::string placement, std::function<void(bool)> result) = 0;
    virtual bool IsInterstitialReady() const = 0;
    // As ShowInterstitial without this service's own pacing.
    virtual void ShowInterstitialForced(std::string placement, std::function<void(bool)> result) = 0;
    // result(true) only when the reward was earned.
    virtual void ShowRewardedAd(std::string placement, std::function<void(bool)> result) = 0;
    virtual bool IsRewardedAdReady() const = 0;
};

}  // namespace Services
