/*
 * Builds the shop's blocks in code and carries out their purchases: gem packs bought through the
 * store, coin and booster packs bought with gems, daily deals, and the free coins row. Each Build
 * creates the widgets, adds the controller component beside them and keeps handles to what must
 * change later. Gem packs are ready after Build, while coin, booster and deal blocks also need
 * their Init call, which brings the amounts and prices. A press on a price button runs a member
 * function that passes the sale to the Offers code and then acts on the result with a notice,
 * flying icons or a move to the greenhouse. Rewarded buttons take a second route, in which the
 * reward is given from the callback passed to ShowRewarded.
 */
#include "game/economy/PackBlocks.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LayoutOpenedEvent.h"
#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/SkinPagesView.h"
#include "game/economy/StorePurchases.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;
constexpr const char* kChannel = "economy";
constexpr int kFlownCopies = 3;

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

// Null when there is no data module, so callers check the result before they start a sale.
Data::PlayerData* Player()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// Subscribes a member function to a button and returns the id that Unclick needs later. An id of 0
// means there was no button and nothing was subscribed. The handler keeps a handle instead of the
// raw owner and does nothing when that handle gives null, so a press does not reach a block that
// is gone.
template <class T>
std::uint64_t OnClick(const eng::Handle<eng::Button>& button, T* owner, void (T::*action)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return 0;
    }
    eng::Handle<T> self = owner;
    return b->onClick().Subscribe([self, action] {
        if (T* o = self.Get()) {
            (o->*action)();
        }
    });
}

// Takes the id by reference and sets it to 0 even when the button is gone, so a second call does
// nothing. This lets the Init methods call it before the first subscription as well as before a
// later one.
void Unclick(const eng::Handle<eng::Button>& button, std::uint64_t& id)
{
    if (eng::Button* b = button.Get(); b != nullptr && id != 0) {
        b->onClick().Unsubscribe(id);
    }
    id = 0;
}

// The button must have a child named "Label" that carries a Text, because neither lookup is
// checked before it is dereferenced. Buttons made by ScreenBuilder::Button are passed here.
eng::Text& ButtonLabel(eng::Button& button)
{
    eng::Transform* label = button.transform().Find("Label");
    return *label->gameObject().GetComponent<eng::Text>();
}

void Notice(const ShopFrame& frame, std::string_view key)
{
    if (frame.notice) {
        frame.notice(key);
    }
}

// Only the animation; it moves no currency. A missing manager, source or target skips the flight,
// and the sale that led here is unaffected.
void Fly(eng::Image* from, eng::Image* to)
{
    if (auto* manager = Merge::FlyingObjectsManager::Instance();
        manager != nullptr && from != nullptr && to != nullptr) {
        manager->FlyFromUiElementMultiple(kFlownCopies, from, to, nullptr);
    }
}

// The record comes back as a general type, so the cast is checked at run time. Null means either
// no data module or a record that does not implement T.
template <class T>
T* RecordAs(Data::DataModule::Record record)
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? dynamic_cast<T*>(&data->Get(record)) : nullptr;
}

// A rewarded button sized for a block: a smaller caption beside its mark.
MainMenu::RewardedVideoButton& BlockRewarded(eng::SceneObject& parent, std::string name, float width)
{
    MainMenu::RewardedVideoButton& button =
        ScreenBuilder::RewardedButton(parent, std::move(name), "shop_button_free", width);
    ScreenBuilder::SetPreferredSize(button.gameObject(), {width, 80.0f});
    if (eng::Transform* label = button.transform().Find("Label")) {
        if (auto* text = label->gameObject().GetComponent<eng::Text>()) {
            text->fontSize = 36;
        }
        auto& rect = eng::RectTransform::Ensure(label->gameObject());
        // The left offset of 64 keeps the caption clear of the mark, which is placed at 40 further
        // down. The negative right offset pulls that edge inwards by 12.
        rect.SetOffsetMin({64.0f, 0.0f});
        rect.SetOffsetMax({-12.0f, 0.0f});
    }
    if (eng::Transform* mark = button.transform().Find("VideoMark")) {
        if (auto* text = mark->gameObject().GetComponent<eng::Text>()) {
            text->fontSize = 32;
        }
        eng::RectTransform::Ensure(mark->gameObject()).anchoredPosition = {40.0f, 0.0f};
    }
    return button;
}

}  // namespace

namespace ShopLook {

const eng::Color kGem = eng::Color::FromHex(0x36B5F0);
const eng::Color kBlockBack = eng::Color::FromHex(0xEEF4F0);
const eng::Color kBooster = eng::Color::FromHex(0x9B6BDF);
const eng::Color kSold = eng::Color::FromHex(0x9AA3AB);

eng::Image& Gem(eng::SceneObject& parent, std::string name, float size)
{
    eng::Image& image = ScreenBuilder::Block(parent, std::move(name), {size, size}, kGem);
    // A gem is a plain circle tinted with kGem. The Simple type draws the sprite whole instead of
    // cutting it into slices as the card backgrounds do.
    image.sprite = ScreenBuilder::CircleSprite();
    image.type = eng::Image::Type::Simple;
    return image;
}

eng::SceneObject& Card(eng::SceneObject& parent, std::string name, float width, float height)
{
    eng::SceneObject& card = ScreenBuilder::Column(parent, std::move(name), 8.0f);
    // The background sits on the card object itself, next to the controller that Build adds.
    // HardShopDailyDealBlock::Init relies on this when it looks up the Image on its own object to
    // recolour a sold deal.
    eng::Image& back = card.AddComponent<eng::Image>();
    back.sprite = ScreenBuilder::RoundedSprite();
    back.type = eng::Image::Type::Sliced;
    back.color = kBlockBack;
    ScreenBuilder::SetPreferredSize(card, {width, height});
    return card;
}

std::string Amount(double amount)
{
    return Core::NumberParsing::GetNumberWithSuffix(amount, 1, false, -1.0f,
                                                    Core::NumberParsing::RoundingType::Default);
}

// Lays out coins, gems, a spacer and the close button in one strip. Nothing is subscribed to the
// close button here; the caller receives it in the returned struct along with the icons and
// counters.
ShopCounters Counters(eng::SceneObject& parent)
{
    ShopCounters counters;
    eng::SceneObject& strip = ScreenBuilder::Row(parent, "Counters", 24.0f, 110.0f);
    eng::SceneObject& coins = ScreenBuilder::Row(strip, "Coins", 12.0f, 90.0f);
    counters.softIcon = &ScreenBuilder::Coin(coins, "Icon", 72.0f);
    eng::Text& coinText = ScreenBuilder::Text(coins, "Amount", "0", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(coinText.gameObject(), {170.0f, 80.0f});
    counters.soft = &coins.AddComponent<Merge::SoftCurrencyCounterUI>();
    counters.soft->softCurrencyText = &coinText;
    eng::SceneObject& gems = ScreenBuilder::Row(strip, "Gems", 12.0f, 90.0f);
    counters.hardIcon = &Gem(gems, "Icon", 72.0f);
    eng::Text& gemText = ScreenBuilder::Text(gems, "Amount", "0", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(gemText.gameObject(), {150.0f, 80.0f});
    counters.hard = &gems.AddComponent<Merge::HardCurrencyCounterUI>();
    counters.hard->hardCurrencyText = &gemText;
    ScreenBuilder::Spacer(strip);
    counters.close = &ScreenBuilder::IconButton(strip, "CloseButton", "x", ButtonStyle::Quiet, 100.0f);
    return counters;
}

void TrackOpened(std::string_view eventName, std::string_view source)
{
    // Reporting is secondary to opening the shop, so a standard exception from analytics ends as a
    // warning in the log and does not reach the caller.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            Game::Analytics::LayoutOpenedEvent(std::string(eventName), std::string(source)));
    } catch (const std::exception& failure) {
        eng::LogWarning(kChannel, std::string("The opening of a shop was not reported: ") + failure.what());
    }
}

bool InGameplay()
{
    const eng::Scene* scene = eng::World::Main().activeScene();
    return scene != nullptr && scene->name() == Core::CoreScenes::GameplaySceneName;
}

// The greenhouse is the scene the core code calls the gallery. With no active scene the answer is
// false.
bool InGreenhouse()
{
    const eng::Scene* scene = eng::World::Main().activeScene();
    return scene != nullptr && scene->name() == Core::CoreScenes::GallerySceneName;
}

// Called after booster plants are given. The check keeps a purchase made inside the greenhouse
// from sending the enter event for a scene the player is already in. With no active scene the
// event is sent.
void GoToGreenhouseUnlessThere()
{
    if (!InGreenhouse()) {
        Events::GameStateEvents::GameStateEvents::SendEnterGalleryStateEvent();
    }
}

}  // namespace ShopLook

// --- gem packs -----------------------------------------------------------------------

HardCurrencyIconController& HardCurrencyIconController::Build(eng::SceneObject& parent,
                                                              const Offers::RemoteHardCurrencyItem& pack,
                                                              std::string defaultPrice, ShopFrame frame)
{
    const std::string name(pack.name);
    eng::SceneObject& card = ShopLook::Card(parent, name, 290.0f, 250.0f);
    auto& block = card.AddComponent<HardCurrencyIconController>();
    block.frame = std::move(frame);
    // The pack's name serves both as the scene object's name and as the product id passed to
    // FindProduct and Buy, so changing it changes which product is bought.
    block.productName = name;
    block.quantity = pack.quantity;
    // A pack flagged both ways shows the best offer ribbon, because that flag is tested first.
    const char* ribbon = pack.isBestOffer     ? "gem_shop_best_offer"
                         : pack.isMostPopular ? "gem_shop_most_popular"
                                              : nullptr;
    // The ribbon's line is kept when empty, so every pack lines up.
    eng::Text& header = ScreenBuilder::Label(card, "Ribbon", ribbon != nullptr ? ribbon : "", 30, true);
    ScreenBuilder::SetPreferredSize(header.gameObject(), {270.0f, 44.0f});
    block.icon = &ShopLook::Gem(card, "Icon", 70.0f);
    ScreenBuilder::Text(card, "Quantity", ShopLook::Amount(pack.quantity), Look::kBodySize, true);
    // The store's price for the product when it names one.
    if (auto* purchases = Offers::StorePurchases::Current()) {
        if (const auto* product = purchases->FindProduct(name);
            product != nullptr && !product->priceText.empty()) {
            defaultPrice = product->priceText;
        }
    }
    eng::Button& buy = ScreenBuilder::Button(card, "Buy", "", ButtonStyle::Main, 250.0f, 80.0f);
    block.buyButton = &buy;
    block.priceText = &ButtonLabel(buy);
    block.priceText->text = defaultPrice;
    // Gem packs have no separate Init, so the press is subscribed here, once the handle to the
    // button is set.
    block.m_click = OnClick(block.buyButton, &block, &HardCurrencyIconController::Buy);
    return block;
}

void HardCurrencyIconController::Buy()
{
    Click();
    Offers::StorePurchases* purchases = Offers::StorePurchases::Current();
    if (purchases == nullptr) {
        eng::LogWarning(kChannel, "No store to buy " + productName + " from");
        return;
    }
    // One purchase at a time: the store's dialog answers the first press.
    if (m_buying) {
        return;
    }
    // Set before the call, so that an answer delivered while Buy is still running can clear it
    // again. Set afterwards, the flag could stay on and block later presses.
    m_buying = true;
    eng::Handle<HardCurrencyIconController> self = this;
    purchases->Buy(productName, [self](Platform::Store::PurchaseOutcome outcome) {
        HardCurrencyIconController* block = self.Get();
        if (block == nullptr) {
            return;
        }
        // Pending is not a final answer. The flag stays set, and the block ignores further presses
        // until this callback receives another outcome.
        if (outcome != Platform::Store::PurchaseOutcome::Pending) {
            block->m_buying = false;
        }
        // The block adds no gems itself; approval only starts the flight from the pack's icon. The
        // target is asked for at this moment, and an unset hardFlyTarget means no flight.
        if (outcome == Platform::Store::PurchaseOutcome::Approved) {
            Fly(block->icon.Get(), block->frame.hardFlyTarget ? block->frame.hardFlyTarget() : nullptr);
        }
    });
}

void HardCurrencyIconController::ControllerDestroy()
{
    Unclick(buyButton, m_click);
}

void HardCurrencyIconController::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(icon);
    map.Remap(buyButton);
    map.Remap(priceText);
    // The id belongs to the button held before the remap. Left in place, it could make Unclick
    // remove an unrelated handler from the new button.
    m_click = 0;
}

// --- coin packs ----------------------------------------------------------------------

HardShopSoftIconController& HardShopSoftIconController::Build(eng::SceneObject& parent, std::string name,
                                                              ShopFrame frame)
{
    eng::SceneObject& card = ShopLook::Card(parent, std::move(name), 205.0f, 220.0f);
    auto& block = card.AddComponent<HardShopSoftIconController>();
    block.frame = std::move(frame);
    block.SoftCurrencyFlyObject = &ScreenBuilder::Coin(card, "Icon", 70.0f);
    block.SoftAmountText = &ScreenBuilder::Text(card, "Amount", "", Look::kBodySize, true);
    eng::Button& buy = ScreenBuilder::Button(card, "BuyForHard", "", ButtonStyle::Second, 180.0f, 80.0f);
    block.BuyForHardButton = &buy;
    block.HardPriceText = &ButtonLabel(buy);
    // The button stays hidden until InitForHard supplies a price, so a block that has only been
    // built cannot be bought.
    buy.gameObject().SetActive(false);
    return block;
}

// Stores the terms that BuyForHard will use and shows them. For example, InitForHard(500, 20)
// makes a press ask for 500 coins at a price of 20 gems. It may be called again to change the
// terms.
void HardShopSoftIconController::InitForHard(int softReward, int price)
{
    softAmount = softReward;
    hardPrice = price;
    if (eng::Text* t = SoftAmountText.Get()) {
        t->text = ShopLook::Amount(softReward);
    }
    if (eng::Text* t = HardPriceText.Get()) {
        t->text = ShopLook::Amount(price);
    }
    if (eng::Button* b = BuyForHardButton.Get()) {
        b->gameObject().SetActive(true);
    }
    // The earlier subscription is removed first. Without this, a second InitForHard would leave
    // two handlers on the button and one press would buy the pack twice.
    Unclick(BuyForHardButton, m_click);
    m_click = OnClick(BuyForHardButton, this, &HardShopSoftIconController::BuyForHard);
}

void HardShopSoftIconController::BuyForHard()
{
    Click();
    Data::PlayerData* player = Player();
    if (player == nullptr) {
        return;
    }
    // The sale is decided in CurrencySales from the stored numbers, not from the texts on the
    // card. Of its results, only a shortage of gems and a completed sale get a visible answer
    // here.
    const Offers::SaleResult result = Offers::CurrencySales::BuyCoinPack(*player, softAmount, hardPrice);
    if (result == Offers::SaleResult::NotEnoughGems) {
        Notice(frame, "plant_shop_label_no_gems");
        return;
    }
    if (result == Offers::SaleResult::Sold) {
        Fly(SoftCurrencyFlyObject.Get(), frame.softFlyTarget ? frame.softFlyTarget() : nullptr);
    }
}

void HardShopSoftIconController::OnDestroy()
{
    Unclick(BuyForHardButton, m_click);
}

void HardShopSoftIconController::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(SoftCurrencyFlyObject);
    map.Remap(SoftAmountText);
    map.Remap(BuyForHardButton);
    map.Remap(HardPriceText);
    m_click = 0;
}

// --- booster packs -------------------------------------------------------------------

HardShopBoosterIconController& HardShopBoosterIconController::Build(eng::SceneObject& parent,
                                                                    std::string name, ShopFrame frame)
{
    eng::SceneObject& card = ShopLook::Card(parent, std::move(name), 270.0f, 220.0f);
    auto& block = card.AddComponent<HardShopBoosterIconController>();
    block.frame = std::move(frame);
    eng::Image& icon = ScreenBuilder::Block(card, "Icon", {70.0f, 70.0f}, ShopLook::kBooster);
    icon.sprite = ScreenBuilder::CircleSprite();
    icon.type = eng::Image::Type::Simple;
    block.QuantityText = &ScreenBuilder::Text(card, "Quantity", "", Look::kBodySize, true);
    eng::Button& buy = ScreenBuilder::Button(card, "BuyForHard", "", ButtonStyle::Second, 200.0f, 80.0f);
    block.BuyForHardButton = &buy;
    block.HardPriceText = &ButtonLabel(buy);
    // Both buttons are built, and Init then shows just one of them according to the price.
    block.BuyForAdsButton = &BlockRewarded(card, "BuyForAds", 200.0f);
    return block;
}

// The price also chooses how the pack is paid for: above zero it costs gems, otherwise it is given
// for an advertisement. Init(3, 40) shows "x3" with a gem button reading 40, while Init(3, 0)
// shows "x3" with the rewarded button.
void HardShopBoosterIconController::Init(int boosterPlantsCount, int price)
{
    plantsCount = boosterPlantsCount;
    hardPrice = price;
    if (eng::Text* t = QuantityText.Get()) {
        t->text = "x" + std::to_string(boosterPlantsCount);
    }
    if (eng::Text* t = HardPriceText.Get()) {
        t->text = std::to_string(price);
    }
    // Init can run again with new terms, so the old handler is removed before the new one is added
    // and a press still buys once.
    Unclick(BuyForHardButton, m_click);
    m_click = OnClick(BuyForHardButton, this, &HardShopBoosterIconController::Buy);
    if (MainMenu::RewardedVideoButton* ad = BuyForAdsButton.Get()) {
        eng::Handle<HardShopBoosterIconController> self = this;
        ad->SetRewardedListener(kPlacement, [self] {
            if (HardShopBoosterIconController* block = self.Get()) {
                block->BuyForAds();
            }
        });
        ad->gameObject().SetActive(price <= 0);
    }
    if (eng::Button* b = BuyForHardButton.Get()) {
        b->gameObject().SetActive(price > 0);
    }
}

void HardShopBoosterIconController::Buy()
{
    Click();
    Data::PlayerData* player = Player();
    if (player == nullptr) {
        return;
    }
    // The record that takes the plants, reached through its reward interface. It is null when the
    // record does not implement that interface.
    auto* plants = RecordAs<Offers::IPlantRewards>(Data::DataModule::Record::PlantsFromGameplayData);
    const Offers::SaleResult result =
        Offers::CurrencySales::BuyBoosterPack(*player, plants, plantsCount, hardPrice);
    if (result == Offers::SaleResult::NotEnoughGems) {
        Notice(frame, "plant_shop_label_no_gems");
    } else if (result == Offers::SaleResult::Sold) {
        ShopLook::GoToGreenhouseUnlessThere();
    }
}

void HardShopBoosterIconController::BuyForAds()
{
    MainMenu::RewardedVideoButton* ad = BuyForAdsButton.Get();
    if (ad == nullptr) {
        return;
    }
    Click();
    // The count is copied and the callback does not use the block, so the plants are still given
    // if the shop is closed while the advertisement plays.
    const int count = plantsCount;
    ad->ShowRewarded([count] {
        auto* plants = RecordAs<Offers::IPlantRewards>(Data::DataModule::Record::PlantsFromGameplayData);
        // The terms are checked only now, after the advertisement, so a failure is logged as an
        // error: the player has watched it and gets nothing.
        if (plants == nullptr || count <= 0) {
            eng::LogError(kChannel, "Booster plants for an advertisement could not be given");
            return;
        }
        plants->GiveBoosterPlants(count);
        ShopLook::GoToGreenhouseUnlessThere();
    });
}

void HardShopBoosterIconController::OnDestroy()
{
    Unclick(BuyForHardButton, m_click);
}

void HardShopBoosterIconController::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(QuantityText);
    map.Remap(BuyForHardButton);
    map.Remap(BuyForAdsButton);
    map.Remap(HardPriceText);
    m_click = 0;
}

// --- daily deals ---------------------------------------------------------------------

HardShopDailyDealBlock& HardShopDailyDealBlock::Build(eng::SceneObject& parent, std::string name,
                                                      ShopFrame frame)
{
    eng::SceneObject& card = ShopLook::Card(parent, std::move(name), 290.0f, 270.0f);
    auto& block = card.AddComponent<HardShopDailyDealBlock>();
    block.frame = std::move(frame);
    eng::Image& icon = ScreenBuilder::Block(card, "Icon", {80.0f, 80.0f}, ShopLook::kBooster);
    icon.sprite = ScreenBuilder::CircleSprite();
    icon.type = eng::Image::Type::Simple;
    block.kindIcon = &icon;
    block.quantityText = &ScreenBuilder::Text(card, "Quantity", "", Look::kBodySize, true);
    // The currency signs and the buy button share this row. Init hides all three together by
    // switching off the button's parent, so the button must stay a direct child of the row.
    eng::SceneObject& price = ScreenBuilder::Row(card, "Price", 8.0f, 80.0f);
    block.coinSign = &ScreenBuilder::Coin(price, "CoinSign", 44.0f).gameObject();
    block.gemSign = &ShopLook::Gem(price, "GemSign", 44.0f).gameObject();
    eng::Button& buy = ScreenBuilder::Button(price, "Buy", "", ButtonStyle::Main, 190.0f, 80.0f);
    block.buyButton = &buy;
    block.priceText = &ButtonLabel(buy);
    // Subscribed here and not in Init, because Finish runs Init again after each sale and would
    // otherwise add another handler every time.
    block.m_click = OnClick(block.buyButton, &block, &HardShopDailyDealBlock::Buy);
    block.rewardedButton = &BlockRewarded(card, "Rewarded", 230.0f);
    eng::Handle<HardShopDailyDealBlock> self = &block;
    block.rewardedButton->SetRewardedListener(kPlacement, [self] {
        if (HardShopDailyDealBlock* b = self.Get()) {
            b->BuyForAds();
        }
    });
    block.soldMark =
        &ScreenBuilder::Label(card, "Sold", "shop_label_sold", Look::kBodySize, true).gameObject();
    return block;
}

// Repaints the whole block from the deal and the saved sold state. The place identifies the deal
// in HardShopData, both for this check and for the purchase, so it must match the position the
// deal has there.
void HardShopDailyDealBlock::Init(const Offers::HardCurrencyShopDailyDealConfig& config, int at)
{
    using T = Offers::HardCurrencyShopDailyDealType;
    deal = config;
    place = at;
    eng::Color color = ShopLook::kBooster;
    // The meaning of rewardContent depends on the type. A value of 5 reads "x5" on a booster deal
    // and is an amount for coin and gem packs, but for a skin it selects the colour and no
    // quantity is shown.
    std::string quantity = "x" + std::to_string(deal.rewardContent);
    switch (deal.type) {
        case T::SoftPack:
            color = Look::kGold;
            quantity = ShopLook::Amount(deal.rewardContent);
            break;
        case T::HardPack:
            color = ShopLook::kGem;
            quantity = ShopLook::Amount(deal.rewardContent);
            break;
        case T::BallSkin:
            color = Skins::SkinPagesView::BallColor(deal.rewardContent);
            quantity.clear();
            break;
        case T::PinSkin:
            color = Skins::SkinPagesView::PinColor(deal.rewardContent);
            quantity.clear();
            break;
        default:
            break;
    }
    if (eng::Image* icon = kindIcon.Get()) {
        icon->color = color;
    }
    if (eng::Text* t = quantityText.Get()) {
        t->text = quantity;
    }
    const int price = Offers::DailyDealConfigHelper::GetActualPriceForDeal(deal);
    if (eng::Text* t = priceText.Get()) {
        t->text = ShopLook::Amount(price);
    }
    // Without the data module or its record the deal is shown as unsold.
    bool sold = false;
    Data::DataModule* data = Core::Modules::DataModule();
    if (auto* deals = data != nullptr
                          ? data->GetAs<Offers::HardShopData>(Data::DataModule::Record::HardShopData)
                          : nullptr) {
        sold = deals->IsDailyDealSold(place);
    }
    // Together with sold, this picks one of three looks. An unsold coin or gem deal shows the
    // price row with the matching sign, an unsold reward deal shows the rewarded button, and a
    // sold deal shows only the sold mark on a grey card.
    const bool rewarded = deal.currency == Offers::CurrencyType::reward;
    if (eng::Button* b = buyButton.Get()) {
        b->transform().parent()->gameObject().SetActive(!sold && !rewarded);
    }
    if (eng::SceneObject* sign = coinSign.Get()) {
        sign->SetActive(deal.currency == Offers::CurrencyType::soft);
    }
    if (eng::SceneObject* sign = gemSign.Get()) {
        sign->SetActive(deal.currency == Offers::CurrencyType::hard);
    }
    if (MainMenu::RewardedVideoButton* ad = rewardedButton.Get()) {
        ad->gameObject().SetActive(!sold && rewarded);
    }
    if (eng::SceneObject* mark = soldMark.Get()) {
        mark->SetActive(sold);
    }
    if (auto* back = gameObject().GetComponent<eng::Image>()) {
        back->color = sold ? ShopLook::kSold : ShopLook::kBlockBack;
    }
}

void HardShopDailyDealBlock::Buy()
{
    Click();
    Data::DataModule* data = Core::Modules::DataModule();
    auto* deals =
        data != nullptr ? data->GetAs<Offers::HardShopData>(Data::DataModule::Record::HardShopData) : nullptr;
    if (deals == nullptr) {
        return;
    }
    // Only the place is handed over, not the price on the button; the purchase works from the
    // saved deals.
    Finish(Offers::BuyDailyDeal(*deals, place, data->PlayerData()));
}

void HardShopDailyDealBlock::BuyForAds()
{
    MainMenu::RewardedVideoButton* ad = rewardedButton.Get();
    if (ad == nullptr) {
        return;
    }
    Click();
    eng::Handle<HardShopDailyDealBlock> self = this;
    ad->ShowRewarded([self] {
        HardShopDailyDealBlock* block = self.Get();
        Data::DataModule* data = Core::Modules::DataModule();
        auto* deals = data != nullptr
                          ? data->GetAs<Offers::HardShopData>(Data::DataModule::Record::HardShopData)
                          : nullptr;
        if (block == nullptr || deals == nullptr) {
            return;
        }
        // The place is read when the callback runs, not when the advertisement starts, so the
        // reward follows whatever deal the block holds by then.
        block->Finish(Offers::GiveRewardedDeal(*deals, block->place, data->PlayerData(), true));
    });
}

// The common end of both ways to buy. A shortage leads to a notice, Sold goes on to the steps
// below, and other results leave the block as it was.
void HardShopDailyDealBlock::Finish(Offers::DealResult result)
{
    switch (result) {
        case Offers::DealResult::NotEnoughCoins:
            Notice(frame, "plant_shop_label_no_coins");
            return;
        case Offers::DealResult::NotEnoughGems:
            Notice(frame, "plant_shop_label_no_gems");
            return;
        case Offers::DealResult::Sold:
            break;
        default:
            return;
    }
    // Shows the sold state now stored in the data. The argument is the block's own deal, so Init
    // assigns it to itself and nothing about the deal changes.
    Init(deal, place);
    // Worked out before the callback, which belongs to the surrounding shop and might rebuild its
    // blocks. No member is read after that call.
    const bool boosters = deal.type == Offers::HardCurrencyShopDailyDealType::BoostPlant;
    if (frame.changed) {
        frame.changed();
    }
    if (boosters) {
        ShopLook::GoToGreenhouseUnlessThere();
    }
}

void HardShopDailyDealBlock::OnDestroy()
{
    Unclick(buyButton, m_click);
}

void HardShopDailyDealBlock::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(kindIcon);
    map.Remap(quantityText);
    map.Remap(buyButton);
    map.Remap(priceText);
    map.Remap(rewardedButton);
    map.Remap(soldMark);
    map.Remap(coinSign);
    map.Remap(gemSign);
    m_click = 0;
}

// --- free coins ----------------------------------------------------------------------

ShopFreeCoinsController& ShopFreeCoinsController::Build(eng::SceneObject& parent)
{
    eng::SceneObject& row = ScreenBuilder::Row(parent, "FreeCoins", 24.0f, 120.0f);
    auto& item = row.AddComponent<ShopFreeCoinsController>();
    eng::SceneObject& coins = ScreenBuilder::Row(row, "Coins", 12.0f, 100.0f);
    ScreenBuilder::Coin(coins, "Icon", 70.0f);
    item.coinText = &ScreenBuilder::Text(coins, "Amount", "", Look::kBodySize, true);
    // The timer has a row of its own beside the coins row. CountTimer switches each through the
    // parent of its text, so both texts must stay direct children of their rows.
    eng::SceneObject& timer = ScreenBuilder::Row(row, "Timer", 12.0f, 100.0f);
    item.timerText = &ScreenBuilder::Text(timer, "Left", "", Look::kBodySize, true);
    item.collectButton = &BlockRewarded(row, "Collect", 260.0f);
    return item;
}

void ShopFreeCoinsController::ControllerInit()
{
    if (MainMenu::RewardedVideoButton* ad = collectButton.Get()) {
        eng::Handle<ShopFreeCoinsController> self = this;
        ad->SetRewardedListener(FreeCoinsController::kPlacement, [self] {
            ShopFreeCoinsController* item = self.Get();
            MainMenu::RewardedVideoButton* button = item != nullptr ? item->collectButton.Get() : nullptr;
            if (button == nullptr) {
                return;
            }
            // The sound comes before the cooldown check, so a press during the cooldown is still
            // heard although it starts no advertisement.
            Click();
            // Nothing is claimed while the cooldown runs.
            FreeCoinsController* cooldown = FreeCoinsController::Shared();
            if (cooldown == nullptr || cooldown->GetLeftTime() > 0) {
                return;
            }
            // Captures nothing and looks up the shared controller again, so the claim does not
            // depend on this row still existing when the advertisement ends.
            button->ShowRewarded([] {
                if (FreeCoinsController* shared = FreeCoinsController::Shared()) {
                    shared->ClaimAfterAd(true);
                }
            });
        });
    }
    CountTimer();
    UpdateCoinsAmount();
}

void ShopFreeCoinsController::CountTimer()
{
    const FreeCoinsController* cooldown = FreeCoinsController::Shared();
    // With no shared controller the time left counts as 0, so the row shows the coins.
    const int left = cooldown != nullptr ? cooldown->GetLeftTime() : 0;
    // The texts change once a second.
    if (left == m_shownLeft) {
        return;
    }
    m_shownLeft = left;
    if (eng::Text* t = coinText.Get()) {
        // The two rows take turns: with 75 seconds left the timer is visible and the coins are
        // hidden, and at 0 it is the other way round.
        t->transform().parent()->gameObject().SetActive(left <= 0);
    }
    if (eng::Text* t = timerText.Get()) {
        t->transform().parent()->gameObject().SetActive(left > 0);
        // A negative time left is formatted as 0; the timer row is hidden by then.
        t->text = Core::TimeFormatUtils::FormatTwoNumbersHours(std::max(0, left));
    }
}

// Kept apart from CountTimer so that the amount is not worked out again each time the clock
// changes. ControllerInit calls it once.
void ShopFreeCoinsController::UpdateCoinsAmount()
{
    if (eng::Text* t = coinText.Get()) {
        t->text =
            Core::NumberParsing::ParseNumberForCoinsAmount(FreeCoinsController::EvalFreeCoinsIncomeAmount());
    }
}

// There is no click id to reset, because this row uses only the rewarded listener and makes no
// subscription through OnClick.
void ShopFreeCoinsController::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(coinText);
    map.Remap(timerText);
    map.Remap(collectButton);
}

}  // namespace Game::Greenhouse::Menu
