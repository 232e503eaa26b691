#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class Button;
class SceneObject;
}  // namespace eng

namespace Game::Merge {
class HardCurrencyCounterUI;
class SoftCurrencyCounterUI;
}  // namespace Game::Merge

namespace Game::Skins {
class SkinPagesView;
}

namespace Game::Greenhouse::Menu {

// "SkinShopLayout", the newer skin shop: the ball, pin and effect pages on
// their own, with the counters. It opens on the subpage last asked for by
// Show (kept for later openings), else the one shown before.
class SkinShopLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(SkinShopLayout)
    static constexpr std::string_view kLayoutName = "SkinShopLayout";
    SkinShopLayout() : BaseLayout("Game.Greenhouse.Menu.SkinShopLayout") {}
    static SkinShopLayout& Create(eng::SceneObject& container);

    // Stores the subpage, tracks "skin_shop_opened" and opens the screen.
    static void Show(std::string_view openSource, std::string_view subPage);
    static const std::string& StartFromSubPage();

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void CloseWindow();

    eng::Handle<eng::Button> close;
    eng::Handle<Merge::SoftCurrencyCounterUI> softCurrencyCounter;
    eng::Handle<Merge::HardCurrencyCounterUI> hardCurrencyCounter;
    eng::Handle<Skins::SkinPagesView> skinsPage;

private:
    std::uint64_t m_closeClick = 0;
};

}  // namespace Game::Greenhouse::Menu
