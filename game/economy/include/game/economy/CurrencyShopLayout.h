#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Merge {
class HardCurrencyCounterUI;
class SoftCurrencyCounterUI;
}  // namespace Game::Merge

namespace Game::Greenhouse::Menu {

class HardCurrencyIconController;

// "CurrencyShopLayout", the newer gem shop: the gem packs and the first
// three coin packs on one screen, with its own counters.
class CurrencyShopLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(CurrencyShopLayout)
    static constexpr std::string_view kLayoutName = "CurrencyShopLayout";
    static constexpr int kCoinPacks = 3;
    CurrencyShopLayout() : BaseLayout("Game.Greenhouse.Menu.CurrencyShopLayout") {}
    static CurrencyShopLayout& Create(eng::SceneObject& container);

    // Tracks "currency_shop_opened" with the source and opens the screen.
    static void Show(std::string_view source);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    // The close button (no sound).
    void CloseClicked();
    void Update() override;

    eng::Handle<Merge::SoftCurrencyCounterUI> softCurrencyCounter;
    eng::Handle<Merge::HardCurrencyCounterUI> hardCurrencyCounter;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Image> SoftCurrencyFlyTarget;
    eng::Handle<eng::Image> HardCurrencyFlyTarget;
    eng::Handle<eng::SceneObject> parent;
    eng::Handle<eng::SceneObject> softIconsParent;
    eng::Handle<eng::Text> notice;
    std::vector<eng::Handle<HardCurrencyIconController>> hardCurrencyControllers;

private:
    std::uint64_t m_closeClick = 0;
    float m_noticeLeft = 0.0f;
};

}  // namespace Game::Greenhouse::Menu
