#pragma once

#include "game/core/BaseLayout.h"
#include "game/economy/PackBlocks.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"

#include <cstdint>
#include <string>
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

namespace Game::Skins {
class SkinPagesView;
}

namespace Game::Greenhouse::Menu {

// Puts the shop screens (the hard-currency shop, the exchange, the currency
// and skin shops) into the gameplay scene's menu and the HUD's ways into them.
void RegisterShopScreens();

// The currency page of the hard-currency shop: gem packs (through the
// store), coin packs for gems, the three daily deals with the time to their
// next draw, booster packs and the free-coins item.
class HardShopIconsController : public eng::Component {
public:
    ENG_COMPONENT(HardShopIconsController)
    // Builds the page's blocks from the packs, the configuration's shop
    // section and the saved deals.
    void ControllerInit(const ShopFrame& frame);
    // Sets the deal blocks up from the saved deals (drawn again when their
    // time is over); hides the deals window below dailyDealsFromLevel.
    void SetupDailyDeals();
    // Sets the deals up the first time the page is shown.
    void EnsureDailyDeals();
    // Each opening: the free-coins item shows only in the greenhouse.
    void OnTransition();
    void Update() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::SceneObject> parent;           // gem packs
    eng::Handle<eng::SceneObject> softIconsParent;  // coin packs
    eng::Handle<eng::SceneObject> boostPlantsIconsParent;
    eng::Handle<eng::SceneObject> dailyDealsWindow;
    eng::Handle<eng::Text> refreshesInText;
    std::vector<eng::Handle<HardShopDailyDealBlock>> dailyDealBlocks;
    eng::Handle<ShopFreeCoinsController> freeCoinsController;
    std::vector<eng::Handle<HardCurrencyIconController>> hardCurrencyControllers;

private:
    int m_shownSeconds = -1;
    bool m_dealsSetUp = false;
};

// "HardShopLayout": the older shop window, with its coin and gem counters
// and two pages behind tab buttons: "currency" (subpage "hard") and "skins"
// (subpages "balls", "pins" and "effects", the skins page). Show asks for a
// page and subpage; a skins-only opening hides the other tab buttons and
// pauses the level's touch input until the window closes. Main thread only.
class HardShopLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(HardShopLayout)
    static constexpr std::string_view kLayoutName = "HardShopLayout";
    static constexpr std::string_view kCurrencyPage = "currency";
    static constexpr std::string_view kSkinsPage = "skins";

    HardShopLayout() : BaseLayout("Game.Greenhouse.Menu.HardShopLayout") {}
    static HardShopLayout& Create(eng::SceneObject& container);

    // Stores the opening request, tracks "shop_openned" with the source and
    // opens the window.
    static void Show(std::string_view openSource, std::string_view pageName, std::string_view subpageName,
                     bool showOnlySkin);
    // The request Show left for the next opening.
    static const std::string& StartFromPage();
    static const std::string& StartFromSubPage();
    static bool ShowOnlySkin();

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void CloseWindow();
    // Shows the named page (its tab lit) and its subpage by name, else the
    // subpage it showed before.
    void SwitchToPage(std::string_view pageName, std::string_view subpageName);
    const std::string& CurrentPage() const { return m_page; }
    HardShopIconsController* GetIconsController() const { return controller.Get(); }
    // Whether this window holds the level's input paused.
    bool PausedInput() const { return m_pausedInput; }

    eng::Handle<eng::Button> close;
    eng::Handle<HardShopIconsController> controller;
    eng::Handle<Merge::SoftCurrencyCounterUI> softCurrencyCounter;
    eng::Handle<Merge::HardCurrencyCounterUI> hardCurrencyCounter;
    eng::Handle<eng::Image> SoftCurrencyFlyTarget;
    eng::Handle<eng::Image> HardCurrencyFlyTarget;
    eng::Handle<eng::Button> currencyTab;
    eng::Handle<eng::Button> skinsTab;
    eng::Handle<eng::SceneObject> currencyPage;
    eng::Handle<eng::SceneObject> skinsPage;
    eng::Handle<Skins::SkinPagesView> skinPages;
    eng::Handle<eng::Text> notice;

private:
    void ShowNotice(std::string_view key);
    void ApplyRequest();
    ShopFrame Frame();
    eng::Subscription m_requests;

    std::string m_page;
    bool m_pausedInput = false;
    float m_noticeLeft = 0.0f;
    std::uint64_t m_closeClick = 0;
    std::vector<std::uint64_t> m_tabClicks;

public:
    void Update() override;
};

}  // namespace Game::Greenhouse::Menu
