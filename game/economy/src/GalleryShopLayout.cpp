/*
 * Builds and runs the shop screen with free coins, daily deals, booster packs, a no-ads block and
 * a timed offer. Create assembles the views, LayoutInit connects clicks and currency events once,
 * and OnTransitionIn fills in the deals and wakes the self-running blocks at each opening. Update
 * keeps the countdowns and the notice current while the layout is active. Purchases read the saved
 * records afresh, and callbacks that may outlive a view hold a handle and check it before touching
 * the view.
 */
#include "game/economy/GalleryShopLayout.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LayoutOpenedEvent.h"
#include "game/core/DataModule.h"
#include "game/core/IRewardedAdsGate.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/SaveDataContainer.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/NoAdsViews.h"
#include "game/economy/NoAdsWindow.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/RewardsDisplay.h"
#include "game/economy/RotatingOffer.h"
#include "game/economy/TemporaryOfferSaveData.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <chrono>
#include <cmath>
#include <exception>

namespace Game::Offers {

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Greenhouse::Menu::FreeCoinsController;
using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;
using Record = Data::DataModule::Record;

constexpr std::string_view kChannel = "economy";

Data::DataModule* Records()
{
    return Core::Modules::DataModule();
}

// Null when the data module or the record is absent, so each caller checks before use.
HardShopData* Deals()
{
    Data::DataModule* data = Records();
    return data != nullptr ? data->GetAs<HardShopData>(Record::HardShopData) : nullptr;
}

std::string Short(double amount)
{
    return Core::NumberParsing::GetNumberWithSuffix(amount, 1, false, -1.0f,
                                                    Core::NumberParsing::RoundingType::Default);
}

// Finds the caption by its child name "Label"; a button without such a child gives null.
eng::Text* CaptionOf(eng::Button& button)
{
    eng::Transform* label = button.gameObject().transform().Find("Label");
    return label != nullptr ? label->gameObject().GetComponent<eng::Text>() : nullptr;
}

TemporaryOfferSaveData& RotationSave()
{
    return Core::Save::SaveDataContainer::Instance().GetData<TemporaryOfferSaveData>();
}

// With advertisements disabled for debugging this is true as well, matching ShowAd, which then
// succeeds without a gate.
bool AdReady()
{
    return Core::Ads::RewardedAdsGate::IsDisableAds() || Core::Ads::RewardedAdsGate::IsRewardedAdReady();
}

// Shows a rewarded advertisement; done(success) once it ends (at once with the debug switch).
bool ShowAd(std::string_view placement, std::function<void(bool)> done)
{
    if (Core::Ads::RewardedAdsGate::IsDisableAds()) {
        // Here done runs before ShowAd returns, so a caller must set its pending flag before the
        // call. Set afterwards, the flag would stay on with nothing left to clear it.
        done(true);
        return true;
    }
    Core::Ads::IRewardedAdsGate* gate = Core::Ads::RewardedAdsGate::Gate();
    if (gate == nullptr || !gate->IsRewardedAdReady()) {
        // On false, done has not been called and never will be, so the caller must clear its own
        // pending flag.
        return false;
    }
    gate->ShowRewardedAd(placement, std::move(done));
    return true;
}

}  // namespace

// ------------------------------------------------------------------ deal block

GalleryShopDealBlock& GalleryShopDealBlock::Build(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, std::move(name), 10.0f);
    ScreenBuilder::SetPreferredSize(root, {270.0f, 300.0f});
    eng::Image& back = root.AddComponent<eng::Image>();
    back.sprite = ScreenBuilder::RoundedSprite();
    back.type = eng::Image::Type::Sliced;
    back.color = eng::Color::FromHex(0xEEF3EF);
    auto& block = root.AddComponent<GalleryShopDealBlock>();
    eng::Image& icon = ScreenBuilder::Block(root, "Icon", {110.0f, 110.0f}, RewardLook::kRandom);
    block.icon = &icon;
    block.quantity = &ScreenBuilder::Text(root, "Quantity", "", Look::kBodySize, true);
    eng::Button& buy = ScreenBuilder::Button(root, "BuyButton", "", ButtonStyle::Main, 230.0f, 100.0f);
    block.buyButton = &buy;
    // The caption is kept apart from the button because Init writes the price or the play mark
    // into it.
    block.priceText = CaptionOf(buy);
    eng::SceneObject& sold = ScreenBuilder::Row(root, "Sold", 6.0f, 100.0f);
    ScreenBuilder::Text(sold, "Tick", "\xE2\x9C\x94", Look::kTitleSize, true).color = Look::kGreen;
    block.soldMark = &sold;
    // The tick starts hidden; from then on ShowSold shows either the button or the tick.
    sold.SetActive(false);
    return block;
}

// Fills the block from one deal and can be called again on the same block, as happens at each
// opening of the shop. The place is the deal's index in the saved list and is what the purchase
// calls use to name the deal.
void GalleryShopDealBlock::Init(const HardCurrencyShopDailyDealConfig& deal, int place)
{
    m_deal = deal;
    m_place = place;
    using T = HardCurrencyShopDailyDealType;
    eng::Color color = RewardLook::kRandom;
    std::string amount;
    bool coin = false;
    // For packs and boosters rewardContent is an amount, so 3 boosters read "x3". For the two skin
    // types it selects a colour instead and the quantity stays empty. A type not listed keeps the
    // random-reward colour and no quantity.
    switch (deal.type) {
        case T::SoftPack:
            coin = true;
            amount = Short(deal.rewardContent);
            break;
        case T::HardPack:
            color = RewardLook::kGem;
            amount = Short(deal.rewardContent);
            break;
        case T::BoostPlant:
            color = RewardLook::kBooster;
            amount = "x" + std::to_string(deal.rewardContent);
            break;
        case T::BallSkin:
            color = RewardLook::BallColor(deal.rewardContent);
            break;
        case T::PinSkin:
            color = RewardLook::PinColor(deal.rewardContent);
            break;
        default:
            break;
    }
    if (eng::Image* i = icon.Get()) {
        // Coins and skins use their own pictures unsliced. The other rewards use the rounded
        // sprite, which is sliced so that its corners keep their shape when stretched.
        i->sprite =
            coin ? ScreenBuilder::CoinSprite()
                 : (deal.type == T::BallSkin || deal.type == T::PinSkin ? ScreenBuilder::CircleSprite()
                                                                        : ScreenBuilder::RoundedSprite());
        i->type = deal.type == T::BallSkin || deal.type == T::PinSkin || coin ? eng::Image::Type::Simple
                                                                              : eng::Image::Type::Sliced;
        // White leaves the coin picture in its own colours, where another tint would change them.
        i->color = coin ? eng::Color::White() : color;
    }
    if (eng::Text* t = quantity.Get()) {
        t->text = amount;
    }
    if (eng::Text* t = priceText.Get()) {
        // An advertisement's play mark, or the price (the coin or gem beside it).
        t->text = deal.currency == CurrencyType::reward ? std::string("\xE2\x96\xB6") : Short(deal.price);
    }
    // The button's colour says the currency: green for an advertisement, gold coins, magenta gems.
    if (eng::Image* face =
            buyButton.Get() != nullptr ? buyButton.Get()->gameObject().GetComponent<eng::Image>() : nullptr) {
        face->color = deal.currency == CurrencyType::soft   ? eng::Color::FromHex(0xE0A526)
                      : deal.currency == CurrencyType::hard ? RewardLook::kGem
                                                            : Look::kGreen;
    }
    if (eng::Button* b = buyButton.Get()) {
        // The earlier handler is removed first, because Init runs again on the same button.
        // Without this a second opening would make one tap call Buy twice.
        b->onClick().Unsubscribe(m_click);
        const eng::Handle<GalleryShopDealBlock> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (GalleryShopDealBlock* block = self.Get()) {
                block->Buy();
            }
        });
    }
    HardShopData* deals = Deals();
    // If the record is missing the deal is drawn as unsold, but Buy then returns without doing
    // anything.
    ShowSold(deals != nullptr && deals->IsDailyDealSold(place));
}

// Button and tick are always switched as a pair, so a sold deal offers nothing to press.
void GalleryShopDealBlock::ShowSold(bool sold)
{
    if (eng::Button* b = buyButton.Get()) {
        b->gameObject().SetActive(!sold);
    }
    if (eng::SceneObject* s = soldMark.Get()) {
        s->SetActive(sold);
    }
}

// Takes one of two paths: coins and gems are settled at once, while an advertisement deal is
// settled later in the callback. m_adPending blocks both paths until a running advertisement has
// reported back.
void GalleryShopDealBlock::Buy()
{
    HardShopData* deals = Deals();
    Data::DataModule* data = Records();
    if (deals == nullptr || data == nullptr || m_adPending) {
        return;
    }
    if (m_deal.currency != CurrencyType::reward) {
        // Any result but Sold goes to the refused callback, which the layout uses to show its
        // notice.
        const DealResult result = BuyDailyDeal(*deals, m_place, data->PlayerData());
        if (result == DealResult::Sold) {
            ShowSold(true);
        } else if (refused) {
            refused(result);
        }
        return;
    }
    // Checked before the advertisement starts, so the player doesn't watch one for a deal that is
    // already taken.
    if (deals->IsDailyDealSold(m_place)) {
        ShowSold(true);
        return;
    }
    const eng::Handle<GalleryShopDealBlock> self(this);
    // Must come before ShowAd, which may run the callback, and so clear the flag, before it
    // returns.
    m_adPending = true;
    const bool started = ShowAd("ad_rewarded_daily_deal", [self](bool success) {
        GalleryShopDealBlock* block = self.Get();
        if (block == nullptr) {
            return;
        }
        block->m_adPending = false;
        // The records are looked up again because the advertisement may end much later than the
        // tap.
        HardShopData* current = Deals();
        Data::DataModule* records = Records();
        if (current != nullptr && records != nullptr &&
            GiveRewardedDeal(*current, block->m_place, records->PlayerData(), success) == DealResult::Sold) {
            block->ShowSold(true);
        }
    });
    if (!started) {
        // Nothing was started, so no callback will clear the flag, and the deal would stay blocked
        // without this.
        m_adPending = false;
    }
}

// The button may already be gone, so the handler is removed only if the handle still resolves.
void GalleryShopDealBlock::OnDestroy()
{
    if (eng::Button* b = buyButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

// ------------------------------------------------------------------ timed pack block

GalleryShopRotatingOfferBlock& GalleryShopRotatingOfferBlock::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, "RotatingOfferBlock", 12.0f);
    eng::Image& back = root.AddComponent<eng::Image>();
    back.sprite = ScreenBuilder::RoundedSprite();
    back.type = eng::Image::Type::Sliced;
    back.color = eng::Color::FromHex(0xE9F1FB);
    auto& block = root.AddComponent<GalleryShopRotatingOfferBlock>();
    eng::SceneObject& top = ScreenBuilder::Row(root, "Top", 16.0f, 90.0f);
    ScreenBuilder::Label(top, "Title", "rotating_offer_title", Look::kBodySize, true);
    eng::Image& badge = ScreenBuilder::Block(top, "Discount", {130.0f, 70.0f}, eng::Color::FromHex(0xE8483B));
    block.discountText = &ScreenBuilder::Text(badge.gameObject(), "Text", "", 36, true);
    block.discountText.Get()->color = eng::Color::White();
    block.timerText = &ScreenBuilder::Text(top, "Timer", "", 32, true);

    eng::SceneObject& shelf = ScreenBuilder::Row(root, "Shelf", 16.0f, 170.0f);
    ScreenBuilder::SetPreferredSize(shelf, {900.0f, 170.0f});
    block.shelf = &shelf;
    eng::SceneObject& hard = ScreenBuilder::Row(shelf, "Hard", 6.0f);
    eng::Image& gem = ScreenBuilder::Block(hard, "Gem", {50.0f, 50.0f}, RewardLook::kGem);
    // The gem is a plain square turned by 45 degrees to stand as a diamond.
    gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    block.hardText = &ScreenBuilder::Text(hard, "Text", "", Look::kBodySize, true);
    eng::SceneObject& soft = ScreenBuilder::Row(shelf, "Soft", 6.0f);
    ScreenBuilder::Coin(soft, "Coin", 60.0f);
    block.softText = &ScreenBuilder::Text(soft, "Text", "", Look::kBodySize, true);
    // A fixed number of reward blocks is built once; FillShelves later receives them all with the
    // offer's content.
    for (int i = 0; i < kShelfBlocks; ++i) {
        block.shelfRewards.emplace_back(&RotatingOfferRewardBlock::Build(shelf, "Block" + std::to_string(i)));
    }
    eng::Button& buy = ScreenBuilder::Button(root, "BuyButton", "", ButtonStyle::Main, 360.0f, 110.0f);
    block.buyButton = &buy;
    block.priceText = CaptionOf(buy);
    return block;
}

// Gives a width only for three or more items: 3 gives 1110, 4 and above give 1400. With fewer the
// result is empty and the caller leaves the shelf's size alone.
std::optional<float> GalleryShopRotatingOfferBlock::ShelfWidth(int items)
{
    if (items >= 4) {
        return 1400.0f;
    }
    if (items == 3) {
        return 1110.0f;
    }
    return std::nullopt;
}

// Reads the active offer anew each time the block is switched on, so it never relies on settings
// from an earlier opening. The block hides itself again if there is no offer to show.
void GalleryShopRotatingOfferBlock::OnEnable()
{
    // Bound once, however often the block is enabled.
    if (eng::Button* b = buyButton.Get(); b != nullptr && m_click == 0) {
        const eng::Handle<GalleryShopRotatingOfferBlock> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (GalleryShopRotatingOfferBlock* block = self.Get()) {
                block->Buy();
            }
        });
    }
    const TemporaryOfferSaveData& save = RotationSave();
    offerSettings = save.IsActive() ? OfferUtility::GetOfferSettings(save.ActiveOfferId()) : std::nullopt;
    const auto config = TemporaryOfferConfig::FromCurrentConfig();
    // All three are needed: settings for the active offer, a configuration, and that configuration
    // being enabled. Leaving here also skips the timer and the tracking.
    if (!offerSettings || !config || !config->IsEnabled) {
        gameObject().SetActive(false);
        return;
    }
    // Buy hides the button during a purchase, so it is brought back here. If that purchase is
    // still running, m_buying keeps a second one from starting.
    if (eng::Button* b = buyButton.Get()) {
        b->gameObject().SetActive(true);
    }
    if (eng::Text* t = discountText.Get()) {
        t->text = std::to_string(offerSettings->Discount) + "%";
    }
    if (eng::Text* t = priceText.Get()) {
        const std::string price = ProductPriceText(offerSettings->ProductId);
        // A dash stands in while no price text is available for the product.
        t->text = price.empty() ? "-" : price;
    }
    const auto content = RotatingOfferContent::Of(offerSettings->Rewards);
    FillShelves(content, {}, shelfRewards, hardText.Get(), softText.Get());
    // For three items, 1110 is cut to 900 so that the shelf stays within the panel.
    if (const auto width = ShelfWidth(content.ItemCount()); width && shelf.Get() != nullptr) {
        // The reference width of the wide shop; the column fits it to the panel.
        ScreenBuilder::SetPreferredSize(*shelf.Get(), {std::min(*width, 900.0f), 170.0f});
    }
    // OnDisable stops the routines, so switching the block off and on leaves one timer running,
    // not two.
    StartRoutine(TimerRoutine());
    // Reported on each enabling that gets this far, so a reopened shop reports again.
    TrackCircleOffer("circle_offer_window_open", offerSettings->ProductId);
}

void GalleryShopRotatingOfferBlock::OnDisable()
{
    StopAllRoutines();
}

// Refreshes the remaining time once a second and hides the block when the offer has run out.
eng::Routine GalleryShopRotatingOfferBlock::TimerRoutine()
{
    while (true) {
        const TemporaryOfferSaveData& save = RotationSave();
        if (eng::Text* t = timerText.Get()) {
            t->text = RotatingOfferTimeLeft(save);
        }
        // Compares whole seconds strictly: an offer expiring at second 100 is still shown during
        // second 100 and goes at 101.
        if (save.ExpireTime().ToUnixSeconds() < Core::DateTime::UtcNow().ToUnixSeconds()) {
            gameObject().SetActive(false);
            co_return;
        }
        co_await eng::WaitSecondsRealtime(1.0f);
    }
}

// Starts the purchase of the active offer. The button is hidden and the offer is marked as paused
// until the callback reports the outcome, and m_buying refuses a second start in between.
void GalleryShopRotatingOfferBlock::Buy()
{
    TemporaryOfferSaveData& save = RotationSave();
    if (m_buying || !save.IsActive()) {
        return;
    }
    m_buying = true;
    if (eng::Button* b = buyButton.Get()) {
        b->gameObject().SetActive(false);
    }
    // Set before BuyProduct, so the mark is in place whenever the callback comes to clear it.
    save.IsOnPause = true;
    const eng::Handle<GalleryShopRotatingOfferBlock> self(this);
    BuyProduct(save.ActiveOfferId(), [self](bool approved) {
        // Cleared before the block is checked, because the saved offer must leave its pause even
        // if the shop view was destroyed during the purchase.
        RotationSave().IsOnPause = false;
        GalleryShopRotatingOfferBlock* block = self.Get();
        if (block == nullptr) {
            return;
        }
        block->m_buying = false;
        // The button returns after either outcome; an approved purchase then hides the whole
        // block, while a refused one leaves it ready for another try.
        if (eng::Button* b = block->buyButton.Get()) {
            b->gameObject().SetActive(true);
        }
        if (approved) {
            block->gameObject().SetActive(false);
        }
    });
}

void GalleryShopRotatingOfferBlock::OnDestroy()
{
    if (eng::Button* b = buyButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    // Zero is also what OnEnable reads as "not bound yet".
    m_click = 0;
}

// ------------------------------------------------------------------ layout

GalleryShopLayout& GalleryShopLayout::Create(eng::SceneObject& container)
{
    // Builds the whole screen from top to bottom and keeps handles to the parts that change later.
    // No clicks on the layout's own buttons are connected here; LayoutInit does that.
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<GalleryShopLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 980.0f);

    eng::SceneObject& top = ScreenBuilder::Row(panel, "Counters", 20.0f, 90.0f);
    ScreenBuilder::Coin(top, "SoftIcon", 70.0f);
    // The zeros are placeholders until UpdateCounters writes the real balances.
    layout.softCounter = &ScreenBuilder::Text(top, "SoftCounter", "0", Look::kBodySize, true);
    ScreenBuilder::Spacer(top);
    eng::Image& gem = ScreenBuilder::Block(top, "HardIcon", {54.0f, 54.0f}, RewardLook::kGem);
    gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    layout.hardCounter = &ScreenBuilder::Text(top, "HardCounter", "0", Look::kBodySize, true);
    ScreenBuilder::Spacer(top);
    layout.closeButton =
        &ScreenBuilder::IconButton(top, "CloseButton", "\xE2\x9C\x95", ButtonStyle::Quiet, 90.0f);

    eng::SceneObject& free = ScreenBuilder::Row(panel, "FreeCoins", 20.0f, 120.0f);
    layout.freeCoinsItem = &free;
    ScreenBuilder::Coin(free, "Coin", 90.0f);
    layout.freeCoinsText = &ScreenBuilder::Text(free, "Coins", "", Look::kTitleSize, true);
    layout.freeCoinsTimer = &ScreenBuilder::Text(free, "Timer", "", Look::kBodySize, true);
    eng::Button& collect =
        ScreenBuilder::Button(free, "CollectButton", "", ButtonStyle::Main, 260.0f, 110.0f);
    if (eng::Text* caption = CaptionOf(collect)) {
        caption->text = "\xE2\x96\xB6";
    }
    layout.freeCoinsButton = &collect;

    eng::SceneObject& deals = ScreenBuilder::Column(panel, "DailyDeals", 12.0f);
    layout.dailyDealsWindow = &deals;
    eng::SceneObject& dealRow = ScreenBuilder::Row(deals, "Deals", 20.0f);
    // Builds as many blocks as there can be deal places. SetUpDailyDeals fills them later and
    // hides those without a deal.
    for (int i = 0; i < HardShopData::kDealsCount; ++i) {
        GalleryShopDealBlock& block = GalleryShopDealBlock::Build(dealRow, "Deal" + std::to_string(i));
        layout.dailyDealBlocks.emplace_back(&block);
    }
    layout.refreshesInText =
        &ScreenBuilder::Label(panel, "RefreshesIn", "gallery_shop_label_refresh", 32, false);

    eng::SceneObject& boosters = ScreenBuilder::Column(panel, "BoostPlants", 8.0f);
    layout.boostPlantsBlock = &boosters;
    // Stays empty here; SetUpBoostPlantsBlocks adds the packs from the configuration.
    layout.boostPlantsIconsContainer = &ScreenBuilder::Row(boosters, "Packs", 20.0f);

    layout.noAdsBlock = &GalleryShopNoAdsBlock::Build(panel);
    layout.rotatingOfferBlock = &GalleryShopRotatingOfferBlock::Build(panel);
    eng::Text& notice =
        ScreenBuilder::Label(panel, "Notice", "plant_shop_label_no_coins", Look::kBodySize, true);
    notice.color = eng::Color::FromHex(0xE8483B);
    // Hidden until ShowNotice gives it a text and a time to live.
    notice.gameObject().SetActive(false);
    layout.notice = &notice;
    return layout;
}

// Connects everything that lasts for the layout's life: clicks, currency events and the refusals
// of the deal blocks. What must be fresh at each opening is left to OnTransitionIn.
void GalleryShopLayout::LayoutInit()
{
    // The daily deals are drawn when the shop first opens, not when the
    // scene is built: a draw takes random numbers, and the greenhouse's build
    // must leave the game's random stream as it found it.
    SetUpBoostPlantsBlocks();
    UpdateCounters();
    // The result is dropped on purpose: the call makes sure the cooldown is running before the
    // player opens the shop.
    FreeCoinsController::Shared();
    if (eng::Text* t = freeCoinsText.Get()) {
        t->text =
            Core::NumberParsing::ParseNumberForCoinsAmount(FreeCoinsController::EvalFreeCoinsIncomeAmount());
    }
    const eng::Handle<GalleryShopLayout> self(this);
    // Subscribes a click and stores the button with its id, so ControllerDestroy can undo it. The
    // click handler itself holds only the handle, while the raw pointer is used just during this
    // call.
    const auto bind = [this, self](const eng::Handle<eng::Button>& button,
                                   std::function<void(GalleryShopLayout&)> act) {
        if (eng::Button* b = button.Get()) {
            m_clicks.emplace_back(button, b->onClick().Subscribe([self, act] {
                if (GalleryShopLayout* l = self.Get()) {
                    act(*l);
                }
            }));
        }
    };
    bind(freeCoinsButton, [](GalleryShopLayout& l) { l.ClaimFreeCoins(); });
    bind(closeButton, [](GalleryShopLayout& l) { l.Close(); });
    // These reports come from shared player data, so the counters also follow changes made outside
    // this shop.
    auto& reports = Data::PlayerData::Events();
    m_softUpdated = reports.softCurrencyAmountUpdated.Connect([self] {
        if (GalleryShopLayout* l = self.Get()) {
            l->UpdateCounters();
        }
    });
    m_hardUpdated = reports.hardCurrencyAmountUpdated.Connect([self] {
        if (GalleryShopLayout* l = self.Get()) {
            l->UpdateCounters();
        }
    });
    for (const auto& block : dailyDealBlocks) {
        if (GalleryShopDealBlock* b = block.Get()) {
            // The deal blocks have no message area of their own, so they hand their refusals to
            // the layout, which picks the text.
            b->refused = [self](DealResult result) {
                if (GalleryShopLayout* l = self.Get()) {
                    l->ShowNotice(result == DealResult::NotEnoughCoins ? "plant_shop_label_no_coins"
                                                                       : "plant_shop_label_no_gems");
                }
            };
        }
    }
    Core::Menu::OnBackKey(*this, {closeButton});
    BaseLayout::LayoutInit();
}

// Undoes LayoutInit. The click list also holds the booster pack buttons; the deal blocks and the
// timed offer remove their own handlers when destroyed.
void GalleryShopLayout::ControllerDestroy()
{
    for (auto& [button, id] : m_clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
    m_softUpdated.Reset();
    m_hardUpdated.Reset();
    BaseLayout::ControllerDestroy();
}

// Runs at each opening and refreshes what may have changed since the last one: deals, balances and
// offers.
void GalleryShopLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    SetUpDailyDeals();
    UpdateCounters();
    // The blocks that run on their own look again at each opening.
    for (eng::SceneObject* block :
         {noAdsBlock.Get() != nullptr ? &noAdsBlock.Get()->gameObject() : nullptr,
          rotatingOfferBlock.Get() != nullptr ? &rotatingOfferBlock.Get()->gameObject() : nullptr}) {
        if (block != nullptr) {
            // Switching off and then on makes OnEnable run again even for a block that was already
            // on. It also gives a block that had hidden itself another chance to appear.
            block->SetActive(false);
            block->SetActive(true);
        }
    }
    // A report that throws is logged and goes no further, so analytics can't keep the shop from
    // opening.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            Game::Analytics::LayoutOpenedEvent("gallery_shop_opened", ""));
    } catch (const std::exception& failure) {
        eng::LogError(kChannel,
                      std::string("The gallery shop's opening was not reported: ") + failure.what());
    }
}

// Only asks for the layout to be closed, by sending an event. The check keeps a repeated press
// from sending it again once the layout is inactive.
void GalleryShopLayout::Close()
{
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

// Matches the saved deals to the blocks already built. Called at each opening and again from
// Update when the deals run out, so it must be able to repeat without leaving traces.
void GalleryShopLayout::SetUpDailyDeals()
{
    HardShopData* deals = Deals();
    const Data::DataModule* data = Records();
    const auto current =
        deals != nullptr ? deals->GetDailyDeals() : std::vector<HardCurrencyShopDailyDealConfig>{};
    const int fromLevel = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig().dailyDealsFromLevel;
    // Levels are compared counting from one: with dailyDealsFromLevel at 10, UserLevel() 9 is
    // enough. An empty list hides the whole window as well.
    const bool shown = data != nullptr && data->PlayerData().UserLevel() + 1 >= fromLevel && !current.empty();
    if (eng::SceneObject* window = dailyDealsWindow.Get()) {
        window->SetActive(shown);
    }
    if (!shown) {
        return;
    }
    for (std::size_t i = 0; i < dailyDealBlocks.size(); ++i) {
        GalleryShopDealBlock* block = dailyDealBlocks[i].Get();
        if (block == nullptr) {
            continue;
        }
        // With three blocks and two deals the third block is hidden. Deals beyond the last block
        // would not be drawn.
        block->gameObject().SetActive(i < current.size());
        if (i < current.size()) {
            block->Init(current[i], static_cast<int>(i));
        }
    }
}

// Adds one view for each booster pack. It doesn't clear the container first, so it belongs in
// LayoutInit alone; a second call would show every pack twice.
void GalleryShopLayout::SetUpBoostPlantsBlocks()
{
    const auto config = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    eng::SceneObject* block = boostPlantsBlock.Get();
    eng::SceneObject* container = boostPlantsIconsContainer.Get();
    // With no packs to sell the whole section is hidden, not left as an empty strip.
    if (config.boostPlantsBlocks.empty() || block == nullptr || container == nullptr) {
        if (block != nullptr) {
            block->SetActive(false);
        }
        return;
    }
    const eng::Handle<GalleryShopLayout> self(this);
    // Bounded by both the places on the shelf and the configured packs, whichever is smaller.
    for (int i = 0; i < kBoosterPacks && i < static_cast<int>(config.boostPlantsBlocks.size()); ++i) {
        const auto& pack = config.boostPlantsBlocks[static_cast<std::size_t>(i)];
        eng::SceneObject& view = ScreenBuilder::Column(*container, "Pack" + std::to_string(i), 8.0f);
        ScreenBuilder::SetPreferredSize(view, {250.0f, 250.0f});
        ScreenBuilder::Block(view, "Icon", {100.0f, 100.0f}, RewardLook::kBooster);
        ScreenBuilder::Text(view, "Count", "x" + std::to_string(pack.plantsCount), Look::kBodySize, true);
        eng::Button& buy = ScreenBuilder::Button(view, "BuyButton", "", ButtonStyle::Second, 230.0f, 100.0f);
        if (eng::Text* caption = CaptionOf(buy)) {
            caption->text = std::to_string(pack.hardPrice);
        }
        // The handler keeps the index, not the pack, because config is a local that ends with this
        // method. BuyBoosterPack looks the pack up again.
        m_clicks.emplace_back(eng::Handle<eng::Button>(&buy), buy.onClick().Subscribe([self, i] {
            if (GalleryShopLayout* l = self.Get()) {
                l->BuyBoosterPack(i);
            }
        }));
    }
}

void GalleryShopLayout::BuyBoosterPack(int index)
{
    const auto config = HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    Data::DataModule* data = Records();
    // The configuration is read anew at the tap, so the index is checked against the list as it is
    // now.
    if (data == nullptr || index < 0 || index >= static_cast<int>(config.boostPlantsBlocks.size())) {
        return;
    }
    const auto& pack = config.boostPlantsBlocks[static_cast<std::size_t>(index)];
    // May be null when the record is absent; it is handed on as it is.
    auto* plants = data->GetAs<IPlantRewards>(Record::PlantsFromGameplayData);
    const SaleResult result =
        CurrencySales::BuyBoosterPack(data->PlayerData(), plants, pack.plantsCount, pack.hardPrice);
    // Only a lack of gems is told to the player; other outcomes show no notice.
    if (result == SaleResult::NotEnoughGems) {
        ShowNotice("plant_shop_label_no_gems");
    }
}

// Starts the advertisement for the free coins if the cooldown is over and none is pending. The
// claim itself waits for the callback.
void GalleryShopLayout::ClaimFreeCoins()
{
    FreeCoinsController* shared = FreeCoinsController::Shared();
    if (shared == nullptr || shared->GetLeftTime() > 0 || m_adPending) {
        return;
    }
    const eng::Handle<GalleryShopLayout> self(this);
    // Set first for the same reason as in a deal block: the callback can run inside ShowAd.
    m_adPending = true;
    const bool started = ShowAd(FreeCoinsController::kPlacement, [self](bool success) {
        GalleryShopLayout* layout = self.Get();
        if (layout != nullptr) {
            layout->m_adPending = false;
        }
        FreeCoinsController* controller = FreeCoinsController::Shared();
        // The order of these conditions matters. ClaimAfterAd comes before the layout check, so
        // the coins are paid even if the shop was destroyed meanwhile, and only the flying coins
        // are skipped.
        if (controller != nullptr && controller->ClaimAfterAd(success) && layout != nullptr &&
            layout->flyCoins) {
            layout->flyCoins();
        }
    });
    if (!started) {
        m_adPending = false;
    }
}

// Without player data the counters keep their last text.
void GalleryShopLayout::UpdateCounters()
{
    const Data::DataModule* data = Records();
    if (data == nullptr) {
        return;
    }
    if (eng::Text* t = softCounter.Get()) {
        t->text = Core::NumberParsing::ParseNumberForCoinsAmount(data->PlayerData().SoftCurrency());
    }
    if (eng::Text* t = hardCounter.Get()) {
        t->text = std::to_string(data->PlayerData().HardCurrency());
    }
}

// Swaps the text by its localisation key and shows it for one second. A new notice during that
// second replaces the text and starts the second over.
void GalleryShopLayout::ShowNotice(std::string_view key)
{
    if (eng::Text* t = notice.Get()) {
        if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(key));
        }
        t->gameObject().SetActive(true);
        m_noticeLeft = 1.0f;
    }
}

void GalleryShopLayout::Update()
{
    // An inactive layout does no work here, so a notice's remaining time also stands still until
    // the shop is active again.
    if (!IsLayoutActive()) {
        return;
    }
    if (m_noticeLeft > 0.0f) {
        // Uses unscaled time, so the notice still goes away when game time is slowed or stopped.
        m_noticeLeft -= eng::Time::unscaledDeltaTime;
        if (m_noticeLeft <= 0.0f && notice.Get() != nullptr) {
            notice.Get()->gameObject().SetActive(false);
        }
    }
    // The free-coins item: the coins while a claim is possible, else the countdown.
    const FreeCoinsController* shared = FreeCoinsController::Shared();
    // Without a controller one second is assumed to be left, which keeps the collect button
    // locked.
    const int left = shared != nullptr ? shared->GetLeftTime() : 1;
    if (eng::Text* t = freeCoinsText.Get()) {
        t->gameObject().SetActive(left <= 0);
    }
    if (eng::Text* t = freeCoinsTimer.Get()) {
        t->gameObject().SetActive(left > 0);
        t->text = Core::TimeFormatUtils::FormatTwoNumbersHours(std::max(0, left));
    }
    if (eng::Button* b = freeCoinsButton.Get()) {
        // Both conditions are tested each frame, so the button opens as soon as the cooldown is
        // over and an advertisement is ready.
        b->interactable = left <= 0 && AdReady();
    }
    HardShopData* deals = Deals();
    if (deals == nullptr) {
        return;
    }
    // Truncation goes towards zero, so 59.9 becomes 59 and -0.4 becomes 0.
    const auto s = static_cast<int>(std::trunc(deals->GetDailyDealRemainingTime()));
    if (eng::Text* t = refreshesInText.Get()) {
        if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(Core::TimeFormatUtils::FormatTwoNumbersHours(s));
        }
    }
    // Because of the truncation this waits until a full second past the end: -0.4 is still 0 and
    // does nothing, while -1.2 becomes -1 and the deals are set up again with the shop open.
    if (s < 0) {
        SetUpDailyDeals();
    }
}

}  // namespace Game::Offers
