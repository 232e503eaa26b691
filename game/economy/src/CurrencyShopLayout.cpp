/*
 * Builds and runs the currency shop screen, with gem packs on top, coin packs below and a short
 * notice line. Create makes the static objects and stores handles to them; LayoutInit then wires
 * the buttons and counters and fills the pack rows. The pack blocks reach back to the screen
 * through the callbacks in ShopFrame, which supply the fly targets and show notices. Update hides
 * a notice when its time runs out, and ControllerDestroy undoes the close subscription and shuts
 * down the counters.
 */
#include "game/economy/CurrencyShopLayout.h"

#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/PackBlocks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

}  // namespace

CurrencyShopLayout& CurrencyShopLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<CurrencyShopLayout>();
    eng::SceneObject& window = ScreenBuilder::Panel(root, "Window", 1000.0f);
    ShopCounters counters = ShopLook::Counters(window);
    layout.softCurrencyCounter = counters.soft;
    layout.hardCurrencyCounter = counters.hard;
    layout.SoftCurrencyFlyTarget = counters.softIcon;
    layout.HardCurrencyFlyTarget = counters.hardIcon;
    layout.closeButton = counters.close;
    ScreenBuilder::Label(window, "Title", "currency_shop_title", Look::kTitleSize, true);
    layout.parent = &ScreenBuilder::Column(window, "GemPacks", 16.0f);
    layout.softIconsParent = &ScreenBuilder::Row(window, "CoinPacks", 16.0f, 220.0f);
    eng::Text& notice =
        ScreenBuilder::Label(window, "Notice", "plant_shop_label_no_gems", Look::kBodySize, true);
    layout.notice = &notice;
    // Stays hidden until a pack block calls the notice callback set up in LayoutInit.
    notice.gameObject().SetActive(false);
    return layout;
}

void CurrencyShopLayout::Show(std::string_view source)
{
    ShopLook::TrackOpened("currency_shop_opened", source);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, true);
}

// Needs the handles filled by Create; a handle that is empty skips its part. Running it twice
// would add the packs again and overwrite the id needed to unsubscribe the first close click.
void CurrencyShopLayout::LayoutInit()
{
    // The callbacks capture this handle rather than a raw pointer and test it on each call, so one
    // that fires after the layout is gone does nothing or returns null.
    eng::Handle<CurrencyShopLayout> self = this;
    if (eng::Button* b = closeButton.Get()) {
        m_closeClick = b->onClick().Subscribe([self] {
            if (CurrencyShopLayout* layout = self.Get()) {
                layout->CloseClicked();
            }
        });
    }
    Core::Menu::OnBackKey(*this, {closeButton});
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerInit();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerInit();
    }
    ShopFrame frame;
    frame.softFlyTarget = [self]() -> eng::Image* {
        return self ? self->SoftCurrencyFlyTarget.Get() : nullptr;
    };
    frame.hardFlyTarget = [self]() -> eng::Image* {
        return self ? self->HardCurrencyFlyTarget.Get() : nullptr;
    };
    frame.notice = [self](std::string_view key) {
        CurrencyShopLayout* layout = self.Get();
        eng::Text* text = layout != nullptr ? layout->notice.Get() : nullptr;
        if (text == nullptr) {
            return;
        }
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(key));
        }
        text->gameObject().SetActive(true);
        // Keeps the notice up for one second. A new notice during that time swaps the text and
        // restarts the countdown.
        layout->m_noticeLeft = 1.0f;
    };
    if (eng::SceneObject* gems = parent.Get()) {
        const auto& packs = Offers::HardShopDataBuilder::Packs();
        for (std::size_t i = 0; i < packs.size(); ++i) {
            // Three packs share a row: indexes 0 to 2 go into Row0 and 3 to 5 into Row1. The row
            // is looked up by name first, so only the first pack of each three creates it.
            const std::string rowName = "Row" + std::to_string(i / 3);
            eng::Transform* row = gems->transform().Find(rowName);
            eng::SceneObject& rowObject =
                row != nullptr ? row->gameObject() : ScreenBuilder::Row(*gems, rowName, 16.0f, 250.0f);
            hardCurrencyControllers.emplace_back(
                &HardCurrencyIconController::Build(rowObject, packs[i], "", frame));
        }
    }
    // The config is read once while the screen is set up, so packs already built do not follow
    // later changes to it.
    const auto config = Offers::HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    if (eng::SceneObject* coins = softIconsParent.Get()) {
        // Without coin packs the whole row is hidden. Otherwise at most kCoinPacks blocks are
        // built, and further config entries are ignored.
        coins->SetActive(!config.softBlocks.empty());
        const std::size_t shown = std::min<std::size_t>(config.softBlocks.size(), kCoinPacks);
        for (std::size_t i = 0; i < shown; ++i) {
            auto& block = HardShopSoftIconController::Build(*coins, "CoinPack" + std::to_string(i), frame);
            if (config.softBlocks[i].hardPrice > 0) {
                block.InitForHard(config.softBlocks[i].softReward, config.softBlocks[i].hardPrice);
            }
        }
    }
    BaseLayout::LayoutInit();
}

void CurrencyShopLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // Over whatever screen opened it.
    transform().SetAsLastSibling();
}

// Closing sends the same event as Show with false, so visibility is changed through the event in
// both directions rather than directly here.
void CurrencyShopLayout::CloseClicked()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

void CurrencyShopLayout::Update()
{
    // Zero or less means no notice is running. Unscaled time is used so that slowing or pausing
    // game time does not hold the notice on screen.
    if (m_noticeLeft > 0.0f) {
        m_noticeLeft -= eng::Time::unscaledDeltaTime;
        if (m_noticeLeft <= 0.0f) {
            if (eng::Text* text = notice.Get()) {
                text->gameObject().SetActive(false);
            }
        }
    }
}

void CurrencyShopLayout::ControllerDestroy()
{
    // An id of 0 marks that no click is subscribed. Resetting it afterwards keeps a second call
    // from unsubscribing the same id again.
    if (eng::Button* b = closeButton.Get(); b != nullptr && m_closeClick != 0) {
        b->onClick().Unsubscribe(m_closeClick);
    }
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
