#pragma once

#include "game/events/BonusChestData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Data {

// The lucky box of the level-end queue ("BonusChestLayout"): a closed chest
// that opens for a rewarded advertisement and gives one gift, granted as it
// shows; the claim button comes in 1.5 s later and closes the screen after
// the gift's animation. The no-thanks button grows in after the configured
// delay. Showing counts as seen for the level. Main thread only.
class BonusChestLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(BonusChestLayout)
    static constexpr std::string_view kLayoutName = "BonusChestLayout";
    static constexpr std::string_view kPlacement = "ad_rewarded_lucky_box";

    BonusChestLayout() : BaseLayout("Game.Data.BonusChestLayout") {}
    static BonusChestLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;

    void OpenChest();
    void OnNoThanksClick();
    void OnClaimClicked();

    // The gift drawn when the chest opened.
    const std::optional<ChestGiftData>& Gift() const { return m_gift; }

    eng::Handle<eng::Text> header;
    eng::Handle<eng::Image> chest;
    eng::Handle<MainMenu::RewardedVideoButton> openChestButton;
    eng::Handle<eng::Button> noThanksButton;
    eng::Handle<eng::Button> claimButton;
    eng::Handle<eng::SceneObject> prize;
    eng::Handle<eng::Image> prizeIcon;
    eng::Handle<eng::Text> amountText;

private:
    BonusChestData* Record() const;
    void ShowPrize(const ChestGiftData& gift);
    eng::Routine GrowIn(eng::Handle<eng::SceneObject> target, float delay);
    eng::Routine CloseAfter(float seconds);

    std::optional<ChestGiftData> m_gift;
    bool m_claimed = false;
    bool m_closing = false;
    std::vector<eng::Subscription> m_clicks;
};

}  // namespace Game::Data
