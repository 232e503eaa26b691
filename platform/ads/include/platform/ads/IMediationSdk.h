#pragma once

#include "platform/ads/MediationAdEvents.h"
#include "platform/ads/MediationTypes.h"

#include "eng/core/Signal.h"

#include <string>
#include <string_view>

namespace Platform {

// The ad-mediation SDK as the game calls it. Main thread only; every
// notification is raised later on the main thread (through the frame loop's
// main-thread queue), never inside the call that caused it.
class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    // Starts the SDK with the app's key (a secret: never logged). Raises
    // OnSdkInitializedEvent once, later.
    virtual void Initialize(std::string_view sdkKey) = 0;
    virtual bool IsTablet() const = 0;
    // The player's consent to personalised ads, as the consent flow found it.
    virtual void SetHasUserConsent(bool granted) = 0;
    virtual bool HasUserConsent() const = 0;
    virtual void ShowMediationDebugger() = 0;

    // A bid answer (or error) of the header-bidding partner for the next load
    // of the unit, under a key the partner defines.
    virtual void SetLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                        std::string_view value) = 0;

    // The banner is created hidden, at the bottom centre, with a transparent background.
    virtual void CreateBanner(std::string_view adUnitId) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;

    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement) = 0;

    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) = 0;

    eng::Signal<const MediationSdkConfiguration&> OnSdkInitializedEvent;
    MediationAdEvents& Events(MediationAdFormat format) { return m_events[static_cast<int>(format)]; }

private:
    MediationAdEvents m_events[4];
};

}  // namespace Platform
