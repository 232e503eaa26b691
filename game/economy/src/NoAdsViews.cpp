/*
 * Builds and drives two no-ads views: a widget that opens an offer layout and a gallery shop block
 * that buys directly. Both refresh about once a second, asking the offer data whether the prize
 * offer is open and showing its countdown if so. That same answer picks the layout to open and the
 * product to sell. Both hide themselves when the ownership signal reports true. Clicks and the
 * signal are hooked up in Start and released in OnDestroy.
 */
#include "game/economy/NoAdsViews.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/NoAdsWindow.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <chrono>

namespace Game::Offers {

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

Data::NoAdsWithRewardsData* RewardsOffer()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr
               ? data->GetAs<Data::NoAdsWithRewardsData>(Data::DataModule::Record::NoAdsWithRewardsData)
               : nullptr;
}

// Asking this can start a new round, because IsOfferActive redraws the prizes when the pause has
// run out. A view that polls it therefore also moves the offer cycle forward.
bool RewardsOfferOpen()
{
    Data::NoAdsWithRewardsData* offer = RewardsOffer();
    return offer != nullptr && offer->IsOfferActive();
}

// Hides the component's object once no-ads is owned.
eng::Subscription HideWhenOwned(eng::Component& component)
{
    Data::DataModule* data = Core::Modules::DataModule();
    auto* noAds =
        data != nullptr ? data->GetAs<Data::NoAdsData>(Data::DataModule::Record::NoAdsData) : nullptr;
    // Without the record there is nothing to listen to, so the caller gets an empty subscription.
    if (noAds == nullptr) {
        return {};
    }
    const eng::Handle<eng::SceneObject> self(&component.gameObject());
    // Captures a handle instead of a pointer, so the callback can check that the object still
    // exists. A change back to false is ignored; showing the view again is left to its own
    // visibility check.
    return noAds->changed.Connect([self](bool owned) {
        if (eng::SceneObject* o = self.Get(); o != nullptr && owned) {
            o->SetActive(false);
        }
    });
}

}  // namespace

// Needs a config, a loaded data module, no ownership and a high enough level. Here the level is
// compared directly: a threshold of 5 needs a UserLevel of 5.
bool NoAdsViewsVisible()
{
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    const Data::DataModule* data = Core::Modules::DataModule();
    return config && data != nullptr && !NoAdsOwned() &&
           data->PlayerData().UserLevel() >= config->levelToShowFirstOne;
}

// The prize product wins while its offer is open; otherwise the plain product is used. An empty
// string means there is nothing to sell, and callers must handle it.
std::string CurrentNoAdsProduct()
{
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    if (!config) {
        return {};
    }
    if (RewardsOfferOpen() && config->offerWithRewardsProductId) {
        return *config->offerWithRewardsProductId;
    }
    return config->offerProductId.value_or("");
}

std::string NoAdsOfferTimeLeft()
{
    const Data::NoAdsWithRewardsData* offer = RewardsOffer();
    const auto left = offer != nullptr ? offer->GetOfferTimeLeft() : std::chrono::seconds(0);
    // The remaining time can be negative between rounds, so it is clamped: -30 seconds is
    // formatted as zero, as is a missing offer.
    return Core::TimeFormatUtils::FormatTwoNumbersHours(
        std::chrono::duration_cast<Core::TimeFormatUtils::Span>(std::max(left, std::chrono::seconds(0))));
}

// ------------------------------------------------------------------ widget

NoAdsOfferWidget& NoAdsOfferWidget::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, "NoAdsOfferWidget", 6.0f);
    auto& widget = root.AddComponent<NoAdsOfferWidget>();
    eng::Button& open =
        ScreenBuilder::Button(root, "OpenButton", "noads_label_title", ButtonStyle::Main, 300.0f, 120.0f);
    widget.openButton = &open;
    eng::SceneObject& timer = ScreenBuilder::Row(root, "Timer", 6.0f, 50.0f);
    widget.offerTimer = &timer;
    // Starts empty; Update fills it while the prize offer is open.
    widget.offerTimerText = &ScreenBuilder::Text(timer, "Text", "", 30, true);
    return widget;
}

// The click handler goes through a handle, so a click arriving after the widget is gone does
// nothing.
void NoAdsOfferWidget::Start()
{
    if (eng::Button* b = openButton.Get()) {
        const eng::Handle<NoAdsOfferWidget> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (NoAdsOfferWidget* w = self.Get()) {
                w->Open();
            }
        });
    }
    m_owned = HideWhenOwned(*this);
}

// Sets the active state both ways, so it can bring back a hidden widget as well as hide one.
// Zeroing the timer makes the next Update refresh at once instead of waiting out the second.
void NoAdsOfferWidget::Init()
{
    gameObject().SetActive(NoAdsViewsVisible());
    timeToUpdateTimer = 0.0f;
}

// The layout is chosen at click time, not from the last refresh, so an offer that ended within the
// past second leads to the plain question layout.
void NoAdsOfferWidget::Open()
{
    LayoutEvents::SendSetLayoutActiveEvent(
        RewardsOfferOpen() ? NoAdsWithRewardsLayout::kLayoutName : NoAdsQuestionLayout::kLayoutName, true);
}

void NoAdsOfferWidget::Update()
{
    // Unscaled time keeps the countdown running when the game's time scale is changed or set to
    // zero.
    timeToUpdateTimer -= eng::Time::unscaledDeltaTime;
    if (timeToUpdateTimer > 0.0f) {
        return;
    }
    const bool open = RewardsOfferOpen();
    if (eng::SceneObject* timer = offerTimer.Get()) {
        timer->SetActive(open);
    }
    if (eng::Text* t = offerTimerText.Get(); t != nullptr && open) {
        t->text = NoAdsOfferTimeLeft();
    }
    timeToUpdateTimer = 1.0f;
}

// The button may already be gone, so its handle is checked before unsubscribing. Clearing the id
// and resetting the subscription leaves no link back to this widget.
void NoAdsOfferWidget::OnDestroy()
{
    if (eng::Button* b = openButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
    m_owned.Reset();
}

// ------------------------------------------------------------------ gallery block

GalleryShopNoAdsBlock& GalleryShopNoAdsBlock::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Row(parent, "NoAdsBlock", 24.0f, 200.0f);
    eng::Image& back = root.AddComponent<eng::Image>();
    back.sprite = ScreenBuilder::RoundedSprite();
    back.type = eng::Image::Type::Sliced;
    back.color = eng::Color::FromHex(0xFDECEC);
    auto& block = root.AddComponent<GalleryShopNoAdsBlock>();
    eng::Image& sign = ScreenBuilder::Block(root, "Sign", {120.0f, 120.0f}, eng::Color::FromHex(0xE8483B));
    sign.sprite = ScreenBuilder::CircleSprite();
    sign.type = eng::Image::Type::Simple;
    ScreenBuilder::SetPreferredSize(sign.gameObject(), {120.0f, 120.0f});
    eng::SceneObject& texts = ScreenBuilder::Column(root, "Texts", 6.0f);
    ScreenBuilder::SetPreferredSize(texts, {380.0f, 140.0f});
    ScreenBuilder::Label(texts, "Title", "noads_label_title", Look::kBodySize, true);
    eng::SceneObject& timer = ScreenBuilder::Row(texts, "TimerBlock", 6.0f, 50.0f);
    block.timerBlock = &timer;
    block.timerText = &ScreenBuilder::Label(timer, "Timer", "noads_label_time_left", 30, true);
    eng::Button& buy = ScreenBuilder::Button(root, "BuyButton", "", ButtonStyle::Main, 260.0f, 120.0f);
    block.buyButton = &buy;
    // The price text is the button's own label, found by child name. If no such child exists the
    // handle stays unset and Update skips the price.
    if (eng::Transform* label = buy.gameObject().transform().Find("Label")) {
        block.priceText = label->gameObject().GetComponent<eng::Text>();
    }
    return block;
}

void GalleryShopNoAdsBlock::Start()
{
    if (eng::Button* b = buyButton.Get()) {
        const eng::Handle<GalleryShopNoAdsBlock> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (GalleryShopNoAdsBlock* block = self.Get()) {
                block->Buy();
            }
        });
    }
    m_owned = HideWhenOwned(*this);
}

// Runs on each activation, so a block switched on for an owner or a player below the level turns
// itself off again.
void GalleryShopNoAdsBlock::OnEnable()
{
    timeToUpdateTimer = 0.0f;
    if (!NoAdsViewsVisible()) {
        gameObject().SetActive(false);
    }
}

void GalleryShopNoAdsBlock::Update()
{
    timeToUpdateTimer -= eng::Time::unscaledDeltaTime;
    if (timeToUpdateTimer > 0.0f) {
        return;
    }
    const bool open = RewardsOfferOpen();
    if (eng::SceneObject* timer = timerBlock.Get()) {
        timer->SetActive(open);
    }
    if (eng::Text* t = timerText.Get(); t != nullptr && open) {
        // The time goes in as a value of the localized label, so the translated wording around it
        // is kept.
        if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(NoAdsOfferTimeLeft());
        }
    }
    // The price is refreshed even when the prize offer is closed, because the product changes as
    // the offer opens and closes. A dash stands in while no price text is available.
    if (eng::Text* t = priceText.Get()) {
        const std::string price = ProductPriceText(CurrentNoAdsProduct());
        t->text = price.empty() ? "-" : price;
    }
    timeToUpdateTimer = 1.0f;
}

// Buys whichever product is current at the click. A second click is ignored until the running
// purchase reports back, and so is one with no product configured.
void GalleryShopNoAdsBlock::Buy()
{
    const std::string product = CurrentNoAdsProduct();
    if (m_buying || product.empty()) {
        return;
    }
    // Set before the purchase starts: if the callback ran immediately, setting it afterwards would
    // leave the block locked.
    m_buying = true;
    const eng::Handle<GalleryShopNoAdsBlock> self(this);
    // The lock is released on success and failure alike, so a failed purchase can be tried again.
    // The handle covers a block destroyed while the purchase is pending.
    BuyProduct(product, [self](bool) {
        if (GalleryShopNoAdsBlock* block = self.Get()) {
            block->m_buying = false;
        }
    });
}

void GalleryShopNoAdsBlock::OnDestroy()
{
    if (eng::Button* b = buyButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
    m_owned.Reset();
}

}  // namespace Game::Offers
