/*
 * Runs two windows that sell the removal of ads, one plain and one with prizes and a countdown,
 * plus the store helpers they share. Create builds the objects, LayoutInit subscribes the clicks,
 * OnTransitionIn refreshes what the player sees at each opening, and ControllerDestroy drops the
 * subscriptions again. A tap on the buy button travels from Buy through BuyProduct to the current
 * StorePurchases, and the answer comes back in a callback that reaches the window through a
 * handle. In both windows m_buying bars a second purchase while one is under way.
 */
#include "game/economy/NoAdsWindow.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/RewardsDisplay.h"
#include "game/economy/StorePurchases.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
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

constexpr std::string_view kChannel = "economy";

// Subscribes a member function of the layout to the button and notes the button with its
// subscription id in clicks, which is what Unbind later needs to undo it. A missing button is
// skipped, so a layout built without one still initialises.
template <class Layout>
void BindClick(Layout& layout, std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>>& clicks,
               const eng::Handle<eng::Button>& button, void (Layout::*action)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return;
    }
    // The handler keeps a handle instead of the reference, so a click that arrives after the
    // layout is gone resolves to null and does nothing.
    const eng::Handle<Layout> self(&layout);
    clicks.emplace_back(button, b->onClick().Subscribe([self, action] {
        if (Layout* l = self.Get()) {
            (l->*action)();
        }
    }));
}

// Undoes what BindClick recorded. Buttons that no longer exist are passed over, and the list is
// emptied so that no id is unsubscribed twice.
void Unbind(std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>>& clicks)
{
    for (auto& [button, id] : clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    clicks.clear();
}

// The window's buy button with the store's price as its caption.
eng::Button& BuyButton(eng::SceneObject& parent, eng::Handle<eng::Text>& priceText)
{
    eng::Button& buy = ScreenBuilder::Button(parent, "BuyButton", "", ButtonStyle::Main);
    // The caption is created empty and ShowPrice fills it in later through this handle. Without a
    // "Label" child the handle is left as it was.
    if (eng::Transform* label = buy.gameObject().transform().Find("Label")) {
        priceText = label->gameObject().GetComponent<eng::Text>();
    }
    return buy;
}

// A dash stands in for the price whenever ProductPriceText comes back empty, for example when
// there is no current store or the product is not found there.
void ShowPrice(const eng::Handle<eng::Text>& priceText, std::string_view productId)
{
    if (eng::Text* t = priceText.Get()) {
        const std::string price = ProductPriceText(productId);
        t->text = price.empty() ? "-" : price;
    }
}

// The red round sign of the no-ads offers.
void NoAdsSign(eng::SceneObject& parent, float size)
{
    eng::Image& sign = ScreenBuilder::Block(parent, "Sign", {size, size}, eng::Color::FromHex(0xE8483B));
    sign.sprite = ScreenBuilder::CircleSprite();
    sign.type = eng::Image::Type::Simple;
    ScreenBuilder::SetPreferredSize(sign.gameObject(), {size, size});
}

// Looks the record up anew at each call and returns null when the data module or the record is
// missing, so callers must check before use.
Data::NoAdsWithRewardsData* RewardsOffer()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr
               ? data->GetAs<Data::NoAdsWithRewardsData>(Data::DataModule::Record::NoAdsWithRewardsData)
               : nullptr;
}

}  // namespace

// Starts a purchase and reports its end through done. With no store or an empty id it calls
// done(false) before returning, so a caller must have its own state ready before it calls this.
void BuyProduct(std::string_view productId, std::function<void(bool approved)> done)
{
    StorePurchases* purchases = StorePurchases::Current();
    if (purchases == nullptr || productId.empty()) {
        eng::LogError(kChannel, "No store to buy \"" + std::string(productId) + "\" from");
        if (done) {
            done(false);
        }
        return;
    }
    purchases->Buy(productId, [done = std::move(done)](Platform::Store::PurchaseOutcome outcome) {
        using Platform::Store::PurchaseOutcome;
        // Pending is no final answer, so done is not called for it and a waiting window keeps its
        // m_buying set.
        if (outcome == PurchaseOutcome::Pending || !done) {
            return;
        }
        // Whatever else is not Approved counts as a failed purchase.
        done(outcome == PurchaseOutcome::Approved);
    });
}

// An empty string means that the price is not known, either because there is no store or because
// it lacks the product.
std::string ProductPriceText(std::string_view productId)
{
    const StorePurchases* purchases = StorePurchases::Current();
    const Platform::Store::Product* product =
        purchases != nullptr ? purchases->FindProduct(productId) : nullptr;
    return product != nullptr ? product->priceText : std::string();
}

// True only on one exact level: with showNoAdsQuestionAfterLevel at 5 the question comes while
// UserLevel() is 4, and neither before nor after. The current level must also be of the Normal
// type and the player must not own the removal already.
bool ShouldShowNoAdsQuestion()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr && MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Normal &&
           data->PlayerData().UserLevel() + 1 ==
               Config::LumenoConfig::Current().showNoAdsQuestionAfterLevel &&
           !NoAdsOwned();
}

// ------------------------------------------------------------------ question

NoAdsQuestionLayout& NoAdsQuestionLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<NoAdsQuestionLayout>();
    // The button sits on the root of the screen, so the area behind the panel can be tapped;
    // LayoutInit ties it to Close.
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "noads_label_title", Look::kTitleSize, true);
    NoAdsSign(panel, 220.0f);
    ScreenBuilder::Label(panel, "Text", "noads_label_text", Look::kBodySize);
    layout.buyButton = &BuyButton(panel, layout.priceText);
    layout.skipButton =
        &ScreenBuilder::Button(panel, "SkipButton", "levelshop_button_skip", ButtonStyle::Quiet);
    return layout;
}

void NoAdsQuestionLayout::LayoutInit()
{
    BindClick(*this, m_clicks, backgroundButton, &NoAdsQuestionLayout::Close);
    BindClick(*this, m_clicks, skipButton, &NoAdsQuestionLayout::Close);
    BindClick(*this, m_clicks, buyButton, &NoAdsQuestionLayout::Buy);
    Core::Menu::OnBackKey(*this, {skipButton});
    BaseLayout::LayoutInit();
}

void NoAdsQuestionLayout::OnTransitionIn()
{
    // A purchase still pending from an earlier opening would otherwise leave the buy button dead
    // in this one.
    m_buying = false;
    BaseLayout::OnTransitionIn();
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    ShowPrice(priceText, config && config->offerProductId ? *config->offerProductId : std::string());
}

void NoAdsQuestionLayout::ControllerDestroy()
{
    Unbind(m_clicks);
    BaseLayout::ControllerDestroy();
}

void NoAdsQuestionLayout::Close()
{
    // Sends the event only while the window is up, so a second tap or a late purchase answer does
    // not ask to close it again.
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

void NoAdsQuestionLayout::Buy()
{
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    // Both reasons to stop share this branch, but only a missing product is logged; a repeated tap
    // during a purchase is normal and passes silently.
    if (m_buying || !config || !config->offerProductId) {
        if (!config || !config->offerProductId) {
            eng::LogError(kChannel, "The no-ads offer names no product; nothing to buy");
        }
        return;
    }
    // Must be set before BuyProduct, which may call back at once with false. Set afterwards, the
    // flag would stay true with no purchase running.
    m_buying = true;
    // The store may answer long after the window was destroyed, so the callback holds a handle and
    // checks it first.
    const eng::Handle<NoAdsQuestionLayout> self(this);
    BuyProduct(*config->offerProductId, [self](bool approved) {
        NoAdsQuestionLayout* layout = self.Get();
        if (layout == nullptr) {
            return;
        }
        layout->m_buying = false;
        // A purchase that was not approved leaves the window open with the flag cleared, so the
        // player can try again.
        if (approved) {
            layout->Close();
        }
    });
}

// ------------------------------------------------------------------ with prizes

NoAdsWithRewardsLayout& NoAdsWithRewardsLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<NoAdsWithRewardsLayout>();
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "noads_label_rewards", Look::kTitleSize, true);
    NoAdsSign(panel, 180.0f);
    layout.rewardsGroup = &RewardsUiGroup::Build(panel, "RewardsGroup");
    layout.timerText = &ScreenBuilder::Label(panel, "Timer", "noads_label_time_left", Look::kBodySize, true);
    layout.buyButton = &BuyButton(panel, layout.priceText);
    layout.skipButton =
        &ScreenBuilder::Button(panel, "SkipButton", "levelshop_button_skip", ButtonStyle::Quiet);
    return layout;
}

void NoAdsWithRewardsLayout::LayoutInit()
{
    BindClick(*this, m_clicks, backgroundButton, &NoAdsWithRewardsLayout::Close);
    BindClick(*this, m_clicks, skipButton, &NoAdsWithRewardsLayout::Close);
    BindClick(*this, m_clicks, buyButton, &NoAdsWithRewardsLayout::Buy);
    Core::Menu::OnBackKey(*this, {skipButton});
    BaseLayout::LayoutInit();
}

void NoAdsWithRewardsLayout::OnTransitionIn()
{
    m_buying = false;
    // Zero makes the first Update write the time left at once instead of a second later.
    timeToUpdateTimer = 0.0f;
    BaseLayout::OnTransitionIn();
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    const bool configured = config && config->offerWithRewardsProductId;
    ShowPrice(priceText, configured ? *config->offerWithRewardsProductId : std::string());
    if (RewardsUiGroup* group = rewardsGroup.Get()) {
        const Data::NoAdsWithRewardsData* offer = RewardsOffer();
        // The prizes are shown only if the product is configured and the offer record exists.
        // Otherwise the group gets an empty list, which replaces whatever an earlier opening set.
        group->SetRewards(configured && offer != nullptr ? offer->GetRewardsForOffer()
                                                         : std::vector<RewardData>{});
    }
}

void NoAdsWithRewardsLayout::ControllerDestroy()
{
    Unbind(m_clicks);
    BaseLayout::ControllerDestroy();
}

// Refreshes the countdown about once a second and closes the window when the offer ends. After a
// refresh the counter is 1.0, so with frames of 0.25 s it reaches 0 on the fourth frame and the
// text is written again.
void NoAdsWithRewardsLayout::Update()
{
    if (!IsLayoutActive()) {
        return;
    }
    // Unscaled time keeps the countdown running when the game's time scale is slowed or stopped.
    timeToUpdateTimer -= eng::Time::unscaledDeltaTime;
    if (timeToUpdateTimer > 0.0f) {
        return;
    }
    Data::NoAdsWithRewardsData* offer = RewardsOffer();
    // The return skips the reset of the counter, so the check repeats on each frame until the
    // layout is no longer active.
    if (offer == nullptr || !offer->IsOfferActive()) {
        Close();
        return;
    }
    if (eng::Text* t = timerText.Get()) {
        // The time goes in as a value of the localized caption, so the translated wording around
        // it is kept.
        if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(Core::TimeFormatUtils::FormatTwoNumbersHours(
                std::chrono::duration_cast<Core::TimeFormatUtils::Span>(offer->GetOfferTimeLeft())));
        }
    }
    timeToUpdateTimer = 1.0f;
}

void NoAdsWithRewardsLayout::Close()
{
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

void NoAdsWithRewardsLayout::Buy()
{
    const auto config = Data::NoAdsOfferConfig::FromCurrentConfig();
    if (m_buying || !config || !config->offerWithRewardsProductId) {
        return;
    }
    // As in the question window, the flag has to be up before BuyProduct can answer.
    m_buying = true;
    const eng::Handle<NoAdsWithRewardsLayout> self(this);
    BuyProduct(*config->offerWithRewardsProductId, [self](bool approved) {
        NoAdsWithRewardsLayout* layout = self.Get();
        if (layout == nullptr) {
            return;
        }
        layout->m_buying = false;
        if (approved) {
            layout->Close();
        }
    });
}

}  // namespace Game::Offers
