#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <string>

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Offers {

// Whether the no-ads views show: no-ads not owned and the player's level at
// least the offer's levelToShowFirstOne (never without the offer's section).
bool NoAdsViewsVisible();
// The product the no-ads views sell now: the offer with prizes while it is
// open, else the plain one; empty when neither is configured.
std::string CurrentNoAdsProduct();
// The time left of the offer with prizes, as hours and minutes down to seconds.
std::string NoAdsOfferTimeLeft();

// The greenhouse main screen's no-ads button: opens the offer with prizes
// while it is open, else the plain question; shows the offer's time left,
// refreshed once a second. It hides for good once no-ads is owned.
class NoAdsOfferWidget : public eng::Component {
public:
    ENG_COMPONENT(NoAdsOfferWidget)
    static NoAdsOfferWidget& Build(eng::SceneObject& parent);

    // Called by the screen that hosts it when it initialises.
    void Init();
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Open();

    eng::Handle<eng::Button> openButton;
    eng::Handle<eng::SceneObject> offerTimer;
    eng::Handle<eng::Text> offerTimerText;
    float timeToUpdateTimer = 0.0f;

private:
    std::uint64_t m_click = 0;
    eng::Subscription m_owned;
};

// The gallery shop's no-ads block: buys the current no-ads product in
// place through the store; shows the offer's timer while the offer with
// prizes is open; hides once no-ads is owned.
class GalleryShopNoAdsBlock : public eng::Component {
public:
    ENG_COMPONENT(GalleryShopNoAdsBlock)
    static GalleryShopNoAdsBlock& Build(eng::SceneObject& parent);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void Buy();

    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> priceText;
    eng::Handle<eng::SceneObject> timerBlock;
    eng::Handle<eng::Text> timerText;
    float timeToUpdateTimer = 0.0f;

private:
    std::uint64_t m_click = 0;
    bool m_buying = false;
    eng::Subscription m_owned;
};

}  // namespace Game::Offers
