#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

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

// "CurrencyExchangeLayout": buys exactly the coins a purchase lacks, for
// gems at coinsForGem coins a gem (rounded up). Both balances change at the
// press; three coins then fly to the coin counter and the screen closes when
// they land. Too few gems open the hard-currency shop's gem packs above it.
class CurrencyExchangeLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(CurrencyExchangeLayout)
    static constexpr std::string_view kLayoutName = "CurrencyExchangeLayout";
    CurrencyExchangeLayout() : BaseLayout("Game.Greenhouse.Menu.CurrencyExchangeLayout") {}
    static CurrencyExchangeLayout& Create(eng::SceneObject& container);

    // Opens the exchange for the missing coins (the currency shop instead,
    // with the source + "NoFunds", when the newer shops are on).
    static void ShowExchangeLayout(double softCurrencyToAdd, std::string_view openSource);
    // The coins the open request buys and their gem price (-1 when the
    // configuration's rate cannot price them).
    static int softAmount();
    static int hardAmount();
    static const std::string& openSource();

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void Exchange();
    void Hide();

    eng::Handle<eng::Text> HardAmount;
    eng::Handle<eng::Text> SoftAmount;
    eng::Handle<eng::Image> SoftCurrencyFlyObject;
    eng::Handle<Merge::SoftCurrencyCounterUI> SoftCurrencyCounter;
    eng::Handle<Merge::HardCurrencyCounterUI> HardCurrencyCounter;
    eng::Handle<eng::Image> SoftCounterIcon;
    eng::Handle<eng::Button> CloseButton;
    eng::Handle<eng::Button> ExchangeButton;
    eng::Handle<eng::Text> notice;

    void Update() override;

private:
    void SetButtons(bool interactable);
    void ScaleClose(float to, float seconds, float delay);

    std::uint64_t m_closeClick = 0;
    std::uint64_t m_exchangeClick = 0;
    float m_noticeLeft = 0.0f;
};

}  // namespace Game::Greenhouse::Menu
