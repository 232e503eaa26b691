#pragma once

#include "platform/ads/MediationTypes.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// A full-screen ad as the window shows it.
struct PresentedAd {
    MediationAdFormat format = MediationAdFormat::Interstitial;
    std::string adUnitId;
    std::string placement;
    // Real seconds the viewer must watch; 0 or less lets the presenter choose.
    double watchSeconds = 0.0;
};

// What puts the simulated network's ads on the screen. Main thread only.
class IAdPresenter {
public:
    using Closed = std::function<void(bool watched)>;

    virtual ~IAdPresenter() = default;

    // Puts the ad on screen and returns true; onClosed is called exactly once,
    // later (never inside this call), when the viewer closes it or the screen
    // goes away. watched is true when the watch time had run out at the close.
    // Returns false, without keeping onClosed, when the ad cannot be shown now
    // (another one is on screen).
    virtual bool ShowFullScreen(const PresentedAd& ad, Closed onClosed) = 0;
    // The banner strip of a unit; the strip shows while any unit is visible.
    virtual void SetBannerVisible(std::string_view adUnitId, bool visible) = 0;
};

}  // namespace Platform
