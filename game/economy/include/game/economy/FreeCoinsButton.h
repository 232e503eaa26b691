#pragma once

#include "game/economy/OfferButton.h"

#include "eng/core/Object.h"

#include <functional>

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Offers {

// The free-coins offer button of the greenhouse main screen: the coins of a
// claim while the shared cooldown is over, else its countdown; a watched
// advertisement claims them. Offered (priority 500) from
// enableFreeCoinsFromLevel on while the older hard-currency shop is in use.
class FreeCoinsButtonController : public OfferButtonController {
public:
    ENG_COMPONENT(FreeCoinsButtonController)
    static constexpr int kPriority = 500;
    static FreeCoinsButtonController& Build(eng::SceneObject& parent);

    void Init() override;
    bool IsGridTypeSupported(GridType gridType) const override { return gridType == GridType::MergeGrid; }
    void Hide() override;
    void Show() override;
    void Destroy() override {}
    int EvalCurrentPriority() const override;
    void Update() override;
    void OnClick();

    // The scene's coin burst (12 coins from the screen's centre); unset: none.
    std::function<void()> flyCoins;

    eng::Handle<MainMenu::RewardedVideoButton> freeCoinsButton;
    eng::Handle<eng::SceneObject> spinner;
    eng::Handle<eng::Text> timerText;
    eng::Handle<eng::Text> coinText;
};

}  // namespace Game::Offers
