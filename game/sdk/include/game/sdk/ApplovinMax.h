#pragma once

#include "game/sdk/AdsEnvironment.h"
#include "game/sdk/ApplovinMaxCallbackListener.h"

#include "platform/ads/IHeaderBiddingSdk.h"
#include "platform/ads/MediationTypes.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Services {

// The game's wrapper around the ad-mediation SDK and its header-bidding
// partner: a component the ads service adds to the SDK object once consent is
// settled. When it starts it starts both SDKs; once the mediation SDK reports
// it is up and the SDK has published itself, it creates the banner,
// interstitial and rewarded slots, keeps the full-screen ones loaded (retrying
// failed loads after 2, 4, 8, 16, 32, then 64 s of game time), shows ads with
// the caller's placement and reports each step to analytics.
//
// Every show callback is answered exactly once: after the ad closed, at once
// when nothing could be shown, when a later show of the same format replaces
// it, or when the wrapper is destroyed. Main thread only.
class ApplovinMax : public eng::Component {
public:
    ENG_COMPONENT(ApplovinMax)

    static constexpr int AmazonVideoWidth = 320;
    static constexpr int AmazonVideoHeight = 480;
    static constexpr const char* AmazonAdResponseKey = "amazon_ad_response";
    static constexpr const char* AmazonAdErrorKey = "amazon_ad_error";

    // The environment is borrowed and must outlive the component.
    explicit ApplovinMax(const AdsEnvironment* environment = nullptr) : m_env(environment) {}

    // The started wrapper of the process, or null.
    static ApplovinMax* Instance() { return s_instance.Get(); }
    // The country the mediation SDK reported when it started; empty before.
    static const std::string& CountryCode() { return s_countryCode; }

    void Start() override;
    void OnDestroy() override;

    // Allowed before the wrapper started: the wish is kept and the banner
    // shows as soon as it has been created.
    void ShowBanner();
    void HideBanner();
    bool IsBannerShown() const { return m_bannerShown; }
    bool IsInterstitialReady() const;
    bool IsRewardedAdReady() const;
    // onDismissCallback(shown): shown is true when an ad was displayed and
    // closed, false when none could be shown. May be empty.
    void ShowInterstitial(std::string placementId, std::function<void(bool shown)> onDismissCallback);
    // onCloseCallback(success): true only when the reward was received before the ad closed.
    void ShowRewardedAd(std::string placementId, std::function<void(bool success)> onCloseCallback);
    void SetUserConsentGranted(bool granted);

    void LoadInterstitial();
    void LoadRewardedAd();

    int InterstitialRetryCount() const { return m_interstitialRetryCount; }
    int RewardedRetryCount() const { return m_rewardedRetryCount; }
    bool SlotsInitialized() const { return m_slotsInitialized; }

private:
    enum class Slot { Banner, Interstitial, Rewarded };

    bool IsStarted() const { return s_instance.Get() == this; }
    bool InterEnabled() const;
    bool RewardEnabled() const;
    bool IsAmazonEnabled() const;
    void LogError(std::string_view message) const;
    void Track(auto event) const;

    void OnMaxSdkInit(const Platform::MediationSdkConfiguration& configuration);
    eng::Routine InitializeSlots();
    void InitializeBanner();
    void InitializeInterstitial();
    void InitializeRewarded();
    // Asks the partner for a bid, attaches its answer to the unit, then runs next.
    void RequestBid(const Platform::BidRequest& request, const std::string& adUnitId,
                    const std::string& logName, const std::string& failureText, void (ApplovinMax::*next)());
    void CreateBanner();
    eng::Routine LoadAfter(float seconds, Slot slot);
    static float RetryDelay(int retryCount);

    void OnInterstitialLoaded();
    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialHidden();
    void OnRewardedLoaded();
    void OnRewardedLoadFailed();
    void OnRewardedDisplayFailed();
    void OnRewardedHidden();
    void OnRewardedReceived(const std::string& adUnitId, const Platform::MediationReward& reward,
                            const Platform::MediationAdInfo& adInfo);
    void AnswerInterstitial(bool shown);
    void AnswerRewarded(bool success);
    void Unsubscribe();

    static inline eng::Handle<ApplovinMax> s_instance;
    static inline std::string s_countryCode;

    const AdsEnvironment* m_env;
    bool m_bannerShown = false;
    bool m_bannerCreated = false;
    std::string m_lastInterstitialPlacementId;
    int m_interstitialRetryCount = 0;
    std::function<void(bool)> m_interstitialInvalidationCallback;
    std::string m_lastRewardedPlacementId;
    int m_rewardedRetryCount = 0;
    std::function<void(bool)> m_rewardedInvalidationCallback;
    std::optional<Platform::MediationReward> m_reward;
    bool m_slotsInitialized = false;
    std::vector<std::function<void()>> m_unsubscribe;
    ApplovinMaxCallbackListener m_callbackListener;
};

}  // namespace Services
