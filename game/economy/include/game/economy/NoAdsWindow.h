#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Offers {

class RewardsUiGroup;

// Buys a product through the store (the purchases of the running game): the
// grant runs only once the store approves, then done(true); a decline, an
// error or a store that is not there: done(false). A purchase still waiting
// reports nothing until the store settles it.
void BuyProduct(std::string_view productId, std::function<void(bool approved)> done);
// The store's price text of a product, empty when it is not sold.
std::string ProductPriceText(std::string_view productId);

// Whether the plain no-ads question follows the completed level: a normal
// level whose number (player level + 1) is the configured
// showNoAdsQuestionAfterLevel, while no-ads is not owned.
bool ShouldShowNoAdsQuestion();

// The plain no-ads offer ("NoAdsQuestionLayout", in both scenes): buy or
// skip; the backdrop and the skip close it. Buying goes through the store
// and closes the window once no-ads is granted.
class NoAdsQuestionLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(NoAdsQuestionLayout)
    static constexpr std::string_view kLayoutName = "NoAdsQuestionLayout";

    NoAdsQuestionLayout() : BaseLayout("Game.Offers.NoAdsQuestionLayout") {}
    static NoAdsQuestionLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void Buy();
    void Close();

    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Button> skipButton;
    eng::Handle<eng::Text> priceText;

private:
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
    bool m_buying = false;
};

// The no-ads offer with two prizes ("NoAdsWithRewardsLayout", in both
// scenes): the prizes on offer, the time left (refreshed once a second; the
// window closes itself once the offer is no longer open), buy and skip.
class NoAdsWithRewardsLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(NoAdsWithRewardsLayout)
    static constexpr std::string_view kLayoutName = "NoAdsWithRewardsLayout";

    NoAdsWithRewardsLayout() : BaseLayout("Game.Offers.NoAdsWithRewardsLayout") {}
    static NoAdsWithRewardsLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void Update() override;
    void Buy();
    void Close();

    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Button> skipButton;
    eng::Handle<eng::Text> timerText;
    eng::Handle<eng::Text> priceText;
    eng::Handle<RewardsUiGroup> rewardsGroup;
    float timeToUpdateTimer = 0.0f;

private:
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
    bool m_buying = false;
};

}  // namespace Game::Offers
