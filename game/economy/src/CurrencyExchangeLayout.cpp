/*
 * Builds and runs the window where a player short of coins buys them with gems. ShowExchangeLayout
 * stores the wanted amount and its source in one shared request, then opens the window by name;
 * the transition reads that request and fills in the texts. Pressing the button sells first and
 * only then sends coins flying to the counter, and the last landing closes the window. If the gems
 * do not suffice, a short notice appears and the gem shop opens on top. With the new shop enabled,
 * callers are sent there instead.
 */
#include "game/economy/CurrencyExchangeLayout.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/CurrencyExchangedEvent.h"
#include "game/core/DataModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/CurrencyShopLayout.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/PackBlocks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

struct ExchangeRequest {
    int softAmount = 0;
    std::string source;
};

// One request for the whole program, because the window is opened by name through an event that
// carries no amounts. A later request overwrites the earlier one, and a window that is already
// open would then trade the new amount.
ExchangeRequest& Request()
{
    static ExchangeRequest request;
    return request;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

}  // namespace

// Builds the objects and fills the handles, but subscribes to nothing; presses work once
// LayoutInit has run.
CurrencyExchangeLayout& CurrencyExchangeLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<CurrencyExchangeLayout>();
    eng::SceneObject& window = ScreenBuilder::Panel(root, "Window", 900.0f);
    ShopCounters counters = ShopLook::Counters(window);
    layout.SoftCurrencyCounter = counters.soft;
    layout.HardCurrencyCounter = counters.hard;
    layout.SoftCounterIcon = counters.softIcon;
    layout.CloseButton = counters.close;
    ScreenBuilder::Label(window, "Title", "currency_exchange_title", Look::kTitleSize, true);
    eng::SceneObject& offer = ScreenBuilder::Row(window, "Offer", 24.0f, 140.0f);
    // This icon is also the picture that Exchange copies for the coins' flight.
    layout.SoftCurrencyFlyObject = &ScreenBuilder::Coin(offer, "CoinIcon", 110.0f);
    layout.SoftAmount = &ScreenBuilder::Text(offer, "SoftAmount", "0", Look::kTitleSize, true);
    ScreenBuilder::Text(offer, "For", "=", Look::kTitleSize, true);
    ShopLook::Gem(offer, "GemIcon", 110.0f);
    layout.HardAmount = &ScreenBuilder::Text(offer, "HardAmount", "0", Look::kTitleSize, true);
    layout.ExchangeButton = &ScreenBuilder::Button(window, "ExchangeButton", "currency_exchange_button");
    eng::Text& notice =
        ScreenBuilder::Label(window, "Notice", "plant_shop_label_no_gems", Look::kBodySize, true);
    layout.notice = &notice;
    // Hidden until an exchange fails for lack of gems; Update hides it again.
    notice.gameObject().SetActive(false);
    return layout;
}

void CurrencyExchangeLayout::ShowExchangeLayout(double softCurrencyToAdd, std::string_view source)
{
    if (Config::LumenoConfig::Current().newHardShopEnabled) {
        // The suffix tells this route apart from others, so a source "Plant" arrives as
        // "PlantNoFunds". The shared request stays untouched.
        CurrencyShopLayout::Show(std::string(source) + "NoFunds");
        return;
    }
    ExchangeRequest& request = Request();
    // Filled before the event goes out, since OnTransitionIn reads the amounts and the source from
    // it.
    request.softAmount = Offers::CurrencySales::ExchangeSoftAmount(softCurrencyToAdd);
    request.source = std::string(source);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, true);
}

int CurrencyExchangeLayout::softAmount()
{
    return Request().softAmount;
}

// Worked out anew at each call from the current coinsForGem. When no price can be given the result
// is -1, which the window shows as "-" and Exchange refuses.
int CurrencyExchangeLayout::hardAmount()
{
    return Offers::CurrencySales::ExchangeHardAmount(Request().softAmount,
                                                     Config::LumenoConfig::Current().coinsForGem)
        .value_or(-1);
}

const std::string& CurrencyExchangeLayout::openSource()
{
    return Request().source;
}

void CurrencyExchangeLayout::LayoutInit()
{
    eng::Handle<CurrencyExchangeLayout> self = this;
    if (eng::Button* b = CloseButton.Get()) {
        m_closeClick = b->onClick().Subscribe([self] {
            if (CurrencyExchangeLayout* layout = self.Get()) {
                layout->Hide();
                Click();
            }
        });
    }
    if (eng::Button* b = ExchangeButton.Get()) {
        m_exchangeClick = b->onClick().Subscribe([self] {
            if (CurrencyExchangeLayout* layout = self.Get()) {
                layout->Exchange();
            }
        });
    }
    // The back key is tied to the close button rather than to Hide.
    Core::Menu::OnBackKey(*this, {CloseButton});
    // The counters listen for the screen's whole life.
    if (Merge::SoftCurrencyCounterUI* soft = SoftCurrencyCounter.Get()) {
        soft->ControllerInit();
    }
    if (Merge::HardCurrencyCounterUI* hard = HardCurrencyCounter.Get()) {
        hard->ControllerInit();
    }
    BaseLayout::LayoutInit();
}

// Runs at each opening, so whatever depends on the request or was changed by the last exchange is
// set again here.
void CurrencyExchangeLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // Over whatever screen opened it.
    transform().SetAsLastSibling();
    if (eng::Text* t = SoftAmount.Get()) {
        t->text = std::to_string(softAmount());
    }
    if (eng::Text* t = HardAmount.Get()) {
        t->text = hardAmount() >= 0 ? std::to_string(hardAmount()) : "-";
    }
    // Needed because a successful exchange leaves both buttons off.
    SetButtons(true);
    if (eng::Button* close = CloseButton.Get()) {
        // Starts at nothing and grows after 0.2 seconds, so the close button comes in later than
        // the window.
        close->transform().SetLocalScale(glm::vec3(0.0f));
    }
    ScaleClose(1.0f, 0.3f, 0.2f);
    ShopLook::TrackOpened("currency_exchange_opened", openSource());
}

// The order matters: price check, sale, locked buttons, report, flight. The sale is complete
// before anything moves on screen, so closing the window early costs the player nothing.
void CurrencyExchangeLayout::Exchange()
{
    Click();
    Data::DataModule* data = Core::Modules::DataModule();
    if (data == nullptr) {
        return;
    }
    const int soft = softAmount();
    const int hard = hardAmount();
    // Stops before the sale when the rate gives no price or the request holds no coins.
    if (hard < 0 || soft <= 0) {
        eng::LogError("economy", "The exchange has nothing to price; coinsForGem must be a positive number");
        return;
    }
    const Offers::SaleResult result = Offers::CurrencySales::Exchange(
        data->PlayerData(), soft, Config::LumenoConfig::Current().coinsForGem);
    if (result == Offers::SaleResult::NotEnoughGems) {
        if (eng::Text* text = notice.Get()) {
            // The window stays open beneath the gem shop, with its request intact, so the player
            // can try again after buying gems.
            text->gameObject().SetActive(true);
            m_noticeLeft = 1.0f;
        }
        HardShopLayout::Show("CurrencyExchange", "currency", "hard", false);
        return;
    }
    if (result != Offers::SaleResult::Sold) {
        return;
    }
    // The balances changed at the press; the coins' flight only shows it.
    SetButtons(false);
    ScaleClose(0.0f, 0.3f, 0.0f);
    // The gems are already spent here, so a failure while reporting is only logged and the window
    // still gets to close.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            Game::Analytics::CurrencyExchangedEvent(soft, hard, openSource()));
    } catch (const std::exception& failure) {
        eng::LogWarning("economy", std::string("The exchange was not reported: ") + failure.what());
    }
    eng::Image* target = Merge::FlyingObjectsManager::TargetSoftCurrency();
    // Coins head for the scene's own counter if it is visible, otherwise for the one inside this
    // window.
    if (target == nullptr || !target->gameObject().activeInHierarchy()) {
        target = SoftCounterIcon.Get();
    }
    Merge::FlyingObjectsManager* manager = Merge::FlyingObjectsManager::Instance();
    // Hide normally comes from the end of the flight. Without a flight it has to be called here,
    // or the window would stay open with dead buttons.
    if (manager == nullptr || target == nullptr || SoftCurrencyFlyObject.Get() == nullptr) {
        Hide();
        return;
    }
    eng::Handle<CurrencyExchangeLayout> self = this;
    // Three copies fly; the callback belongs to the last one, so the window closes when that one
    // lands.
    manager->FlyFromUiElementMultiple(3, SoftCurrencyFlyObject.Get(), target, [self] {
        if (CurrencyExchangeLayout* layout = self.Get()) {
            layout->Hide();
        }
    });
}

void CurrencyExchangeLayout::Hide()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

void CurrencyExchangeLayout::SetButtons(bool interactable)
{
    for (const auto& button : {CloseButton, ExchangeButton}) {
        if (eng::Button* b = button.Get()) {
            b->interactable = interactable;
        }
    }
}

// Running tweens on the button are ended first, otherwise the growing one from the opening and the
// shrinking one from the exchange could both write the scale. The link ends the tween with the
// button, and the handle covers a call made after that.
void CurrencyExchangeLayout::ScaleClose(float to, float seconds, float delay)
{
    eng::Button* close = CloseButton.Get();
    if (close == nullptr) {
        return;
    }
    eng::Handle<eng::SceneObject> h = &close->gameObject();
    eng::TweenManager::Main().KillByLink(close->gameObject().Id());
    eng::TweenManager::Main()
        .To([h] { return h ? h->transform().localScale() : glm::vec3(1.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetLocalScale(v);
                }
            },
            glm::vec3(to), seconds)
        .SetDelay(delay)
        .SetLink(close->gameObject().Id());
}

// Unscaled time lets the notice run out even while the game's time is slowed or stopped. The outer
// test makes the hiding happen once, when the timer crosses zero.
void CurrencyExchangeLayout::Update()
{
    if (m_noticeLeft > 0.0f) {
        m_noticeLeft -= eng::Time::unscaledDeltaTime;
        if (m_noticeLeft <= 0.0f) {
            if (eng::Text* text = notice.Get()) {
                text->gameObject().SetActive(false);
            }
        }
    }
}

// Mirrors LayoutInit: the clicks and both counters are released before the base class, and the
// cleared ids make a repeated call do nothing to the buttons.
void CurrencyExchangeLayout::ControllerDestroy()
{
    if (eng::Button* b = CloseButton.Get(); b != nullptr && m_closeClick != 0) {
        b->onClick().Unsubscribe(m_closeClick);
    }
    if (eng::Button* b = ExchangeButton.Get(); b != nullptr && m_exchangeClick != 0) {
        b->onClick().Unsubscribe(m_exchangeClick);
    }
    m_closeClick = m_exchangeClick = 0;
    if (Merge::SoftCurrencyCounterUI* soft = SoftCurrencyCounter.Get()) {
        soft->ControllerDestroy();
    }
    if (Merge::HardCurrencyCounterUI* hard = HardCurrencyCounter.Get()) {
        hard->ControllerDestroy();
    }
    BaseLayout::ControllerDestroy();
}

}  // namespace Game::Greenhouse::Menu
