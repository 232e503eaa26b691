#pragma once

#include "platform/ads/IAdPresenter.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <cstdint>

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace Platform {

// The full-screen ad on its canvas: the "Advertisement" label, the countdown
// of the watch time and the close button. A rewarded ad can be skipped at
// once, which earns nothing ("Skip (no reward)"); after the countdown its
// button reads "Close" and the close counts as watched. An interstitial's
// close button appears when the countdown has run out. The countdown runs
// on unscaled time (eng::Time), so a paused game does not stop it. The
// object is switched off between ads. Main thread only.
class AdScreen : public eng::Component {
public:
    ENG_COMPONENT(AdScreen)

    eng::Handle<eng::Text> countdownText;
    eng::Handle<eng::Button> closeButton;

    AdScreen() = default;
    // A copy shows no ad.
    AdScreen(const AdScreen& other);

    // Switches the screen on for one ad; onClosed is called once, at the close.
    void Begin(bool rewarded, double watchSeconds, IAdPresenter::Closed onClosed);
    bool IsShowing() const { return static_cast<bool>(m_onClosed); }
    bool IsRewarded() const { return m_rewarded; }
    // Seconds of the watch time still to run (0 once it ran out).
    double RemainingSeconds() const { return m_remaining; }
    // What the close button does: ends the ad, watched when the countdown has
    // run out. Nothing when no ad is showing.
    void Close();

    void Awake() override;
    void Update() override;
    // An ad still showing is answered as closed early.
    void OnDestroy() override;

private:
    void Refresh();

    IAdPresenter::Closed m_onClosed;
    bool m_rewarded = false;
    double m_remaining = 0.0;
    // The whole seconds last shown, so the texts change once a second.
    int m_shownSeconds = -1;
    eng::Subscription m_clickSubscription;
};

}  // namespace Platform
