/*
 * Wraps the skins page in a shop window with currency counters and a close button. Create puts the
 * parts together; Show stores the wanted subpage and asks for the window through a layout event,
 * and OnTransitionIn then reads that request. LayoutInit and ControllerDestroy are a pair: the
 * second ends the click subscription and shuts down the counters that the first set up.
 */
#include "game/economy/SkinShopLayout.h"

#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/SoundModule.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/PackBlocks.h"
#include "game/economy/SkinPagesView.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"

#include <optional>

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

// Lives outside any instance, so Show can set it without a layout at hand. The value stays until
// the next Show.
std::string& RequestedSubPage()
{
    static std::string subPage;
    return subPage;
}

}  // namespace

SkinShopLayout& SkinShopLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<SkinShopLayout>();
    eng::SceneObject& window = ScreenBuilder::Panel(root, "Window", 1040.0f);
    ShopCounters counters = ShopLook::Counters(window);
    layout.softCurrencyCounter = counters.soft;
    layout.hardCurrencyCounter = counters.hard;
    layout.close = counters.close;
    Skins::SkinPagesView& pages = Skins::SkinPagesView::Build(window);
    layout.skinsPage = &pages;
    // With this set, a NeedCoins purchase on the skins page comes here with the missing amount;
    // the configuration decides whether the exchange opens.
    pages.openExchange = [](double missing, std::string_view source) {
        if (Config::LumenoConfig::Current().coinsForGemExchangeEnabled) {
            CurrencyExchangeLayout::ShowExchangeLayout(missing, source);
        }
    };
    return layout;
}

void SkinShopLayout::Show(std::string_view openSource, std::string_view subPage)
{
    // Has to be stored before the event is sent, as opening the layout may lead straight to
    // OnTransitionIn. An empty name replaces an earlier one, so an old request doesn't come back.
    RequestedSubPage() = std::string(subPage);
    ShopLook::TrackOpened("skin_shop_opened", openSource);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, true);
}

const std::string& SkinShopLayout::StartFromSubPage()
{
    return RequestedSubPage();
}

void SkinShopLayout::LayoutInit()
{
    eng::Handle<SkinShopLayout> self = this;
    if (eng::Button* b = close.Get()) {
        // The id is kept so that ControllerDestroy can remove exactly this subscription.
        m_closeClick = b->onClick().Subscribe([self] {
            if (SkinShopLayout* layout = self.Get()) {
                layout->CloseWindow();
            }
        });
    }
    Core::Menu::OnBackKey(*this, {close});
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerInit();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerInit();
    }
    BaseLayout::LayoutInit();
}

void SkinShopLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // Over whatever screen opened it.
    transform().SetAsLastSibling();
    using S = Skins::SkinPagesView::Subpage;
    const std::string& name = RequestedSubPage();
    std::optional<S> page;
    if (name == "balls") {
        page = S::Balls;
    } else if (name == "pins") {
        page = S::Pins;
    } else if (name == "effects") {
        page = S::Effects;
    }
    // An empty or unknown name leaves page unset, and the view stays on the subpage it had.
    if (Skins::SkinPagesView* pages = skinsPage.Get(); pages != nullptr && page) {
        pages->ShowSubpage(*page);
    }
}

void SkinShopLayout::CloseWindow()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

void SkinShopLayout::ControllerDestroy()
{
    if (eng::Button* b = close.Get(); b != nullptr && m_closeClick != 0) {
        b->onClick().Unsubscribe(m_closeClick);
    }
    // 0 means there is no subscription, so a second call doesn't unsubscribe again.
    m_closeClick = 0;
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerDestroy();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerDestroy();
    }
    BaseLayout::ControllerDestroy();
}

}  // namespace Game::Greenhouse::Menu
