/*
 * Lets the player pick, pay for and preview decor variants in a room. A tap on a decor item or its
 * pin opens the popup, which shows the room's prices and swaps the item's visible variant as cards
 * are clicked. Nothing is saved until VariantConfirmed charges the player and writes to the room
 * data; a refusal or a cancel puts the previous variant back. Each of these endings goes through
 * Close, which lets go of the item and brings the stash back. Both the item and the popup reach
 * the room through the RoomSceneManager instance and do nothing when it is absent.
 */
#include "game/rooms/RoomDecor.h"

#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomScreens.h"

#include "game/core/DataModule.h"
#include "game/core/HardPurchaseType.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoftPurchaseType.h"
#include "game/core/SoundModule.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/HardShopLayout.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Game::Rooms {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

constexpr const char* kChannel = "rooms";

eng::Color Srgb(std::uint32_t rgb)
{
    return eng::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                      1.0f);
}

Data::PlayerData* Profile()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// Looked up afresh on each call and null when there is no manager, HUD or stash, so callers must
// test the result.
RoomStashLayout* Stash()
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    eng::SceneObject* hud = manager != nullptr ? manager->Hud.Get() : nullptr;
    return hud != nullptr ? hud->GetComponentInChildren<RoomStashLayout>(true) : nullptr;
}

// A notice under the room's top bar, for a second.
void ShowMessage(std::string_view key)
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    eng::SceneObject* hud = manager != nullptr ? manager->Hud.Get() : nullptr;
    if (RoomMenuLayout* bar = hud != nullptr ? hud->GetComponentInChildren<RoomMenuLayout>(true) : nullptr) {
        bar->ShowMessage(key);
    }
}

}  // namespace

// ------------------------------------------------------------------ variants and items

void RoomDecorVariant::Show(bool isActive)
{
    gameObject().SetActive(isActive);
}

// An index outside the list shows the last entry. With four variants, 1 shows the second object,
// while -1, the room data's value for "none chosen", shows the fourth. Only the objects change
// here; the saved choice does not.
void RoomDecorItem::SetVariant(int selectedVariant)
{
    if (Variants.empty()) {
        return;
    }
    const int shown = selectedVariant < 0 || selectedVariant >= static_cast<int>(Variants.size())
                          ? static_cast<int>(Variants.size()) - 1
                          : selectedVariant;
    for (std::size_t i = 0; i < Variants.size(); ++i) {
        if (RoomDecorVariant* variant = Variants[i].Get()) {
            variant->Show(static_cast<int>(i) == shown);
        }
    }
}

// Reads the answer from the scene objects themselves: the first active variant, or -1 when none is
// active.
int RoomDecorItem::ShownVariant() const
{
    for (std::size_t i = 0; i < Variants.size(); ++i) {
        const RoomDecorVariant* variant = Variants[i].Get();
        if (variant != nullptr && variant->gameObject().activeSelf()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RoomDecorItem::ShowDecorButton(bool show)
{
    if (eng::SceneObject* pin = button.Get()) {
        pin->SetActive(show);
    }
}

bool RoomDecorItem::IsDecorButtonShown() const
{
    const eng::SceneObject* pin = button.Get();
    return pin != nullptr && pin->activeSelf();
}

void RoomDecorItem::PlaySwappedAnimation()
{
    // Starts the item at nine tenths of its size; Update grows it back. A second call during the
    // growth just starts it again.
    m_squash = 0.9f;
    transform().SetLocalScale(glm::vec3(m_squash));
}

void RoomDecorItem::Update()
{
    if (m_squash < 1.0f) {
        // Back to full size over 0.3 s.
        m_squash = std::min(1.0f, m_squash + eng::Time::deltaTime * (0.1f / 0.3f));
        // The scale grows by a third per second, so 0.1 s after the swap it is about 0.933. The
        // clamp makes it end at exactly 1, which also stops this branch from running in later
        // frames.
        transform().SetLocalScale(glm::vec3(m_squash));
    }
}

// Passes the unlock on to the variant that was bought. An index outside the list, or an empty
// slot, is ignored.
void RoomDecorItem::OnDecorUnlocked(int index)
{
    if (index >= 0 && index < static_cast<int>(Variants.size())) {
        if (RoomDecorVariant* variant = Variants[static_cast<std::size_t>(index)].Get()) {
            variant->OnUnlock().Send();
        }
    }
}

namespace {

// The layer is set object by object, so the walk goes down through all descendants to move the
// whole model.
void SetLayerOfAll(eng::SceneObject& object, int layer)
{
    object.SetLayer(layer);
    for (eng::Transform* child : object.transform().children()) {
        SetLayerOfAll(child->gameObject(), layer);
    }
}

}  // namespace

void RoomDecorItem::Highlight(bool highlight)
{
    // The layer is looked up by name first. A negative result means the name is unknown, and then
    // the fixed highlight index, or layer 0 for the normal state, is used.
    const int named = gameObject().world().NameToLayer(highlight ? highlightLayer : defaultLayer);
    const int layer = named >= 0 ? named : (highlight ? kHighlightLayerIndex : 0);
    for (const auto& handle : Variants) {
        RoomDecorVariant* variant = handle.Get();
        if (variant == nullptr) {
            break;
        }
        SetLayerOfAll(variant->gameObject(), layer);
    }
}

void RoomDecorItem::EnableDecorButtonTutorMode()
{
    if (eng::SceneObject* arrow = tutorModeArrow.Get()) {
        arrow->SetActive(true);
        // Remembers that the arrow is up; ShowPopupForDecor clears this when the popup opens.
        m_tutorialShown = true;
    }
}

// The end of a drag across the room also arrives here and must not open the popup.
void RoomDecorItem::OnPointerClick(const eng::PointerEventData& data)
{
    if (!data.dragging) {
        ShowPopupForDecor();
    }
}

// The common entry for taps on the item and on its pin. All the refusals come first, so a tap that
// is turned away leaves the arrow, stash and buttons as they were.
void RoomDecorItem::ShowPopupForDecor()
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr || !manager->IsShown() || !manager->CanTapOnDecor(*this)) {
        return;
    }
    // While a plant waits for a free place, the place hint comes first.
    if (manager->HasPlaceablePlant()) {
        return;
    }
    eng::SceneObject* hud = manager->Hud.Get();
    RoomDecorPopup* popup = hud != nullptr ? hud->GetComponentInChildren<RoomDecorPopup>(true) : nullptr;
    // There is one popup for all items, so a tap on another decor is ignored until the open one
    // has been closed.
    if (popup == nullptr || popup->IsOpen()) {
        return;
    }
    if (eng::SceneObject* arrow = tutorModeArrow.Get()) {
        m_tutorialShown = false;
        arrow->SetActive(false);
    }
    popup->ShowForDecor(*this);
    if (RoomStashLayout* stash = Stash()) {
        stash->Show(false);
    }
    manager->ShowDecorButtons(false);
    // The variants move to the highlight layer after ShowForDecor has turned the highlight camera
    // on. Close ends this state through the manager's StopHighlight and shows the stash again.
    Highlight(true);
}

void RoomDecorPin::OnPointerClick(const eng::PointerEventData& data)
{
    if (RoomDecorItem* item = decor.Get(); item != nullptr && !data.dragging) {
        item->ShowPopupForDecor();
    }
}

// ------------------------------------------------------------------ popup

RoomDecorPopup& RoomDecorPopup::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName), false);
    auto& popup = root.AddComponent<RoomDecorPopup>();
    eng::SceneObject& bottom = ScreenBuilder::EdgeStrip(root, "Cards", false, 420.0f);
    eng::SceneObject& panel = ScreenBuilder::Panel(bottom, "Window", Look::kPanelWidth);
    eng::SceneObject& row = ScreenBuilder::Row(panel, "Variants", 24.0f, 230.0f);
    for (int v = 0; v < kVariantCount; ++v) {
        Card& card = popup.cards[static_cast<std::size_t>(v)];
        eng::Button& button =
            ScreenBuilder::Button(row, "Variant" + std::to_string(v), "", ButtonStyle::Quiet, 230.0f, 230.0f);
        card.button = &button;
        eng::SceneObject& column = ScreenBuilder::Column(button.gameObject(), "Content", 8.0f);
        ScreenBuilder::SetPreferredSize(column, {210.0f, 200.0f});
        card.swatch = &ScreenBuilder::Block(column, "Icon", {110.0f, 90.0f}, eng::Color::White());
        eng::SceneObject& price = ScreenBuilder::Row(column, "Price", 8.0f, 60.0f);
        ScreenBuilder::SetPreferredSize(price, {200.0f, 60.0f});
        // Coin, gem, advertisement sign, amount and tick share one row. All are created here, and
        // ShowForDecor switches on those that suit the variant.
        card.coinBadge = &ScreenBuilder::Coin(price, "SoftBlock", 48.0f).gameObject();
        card.gemBadge = &ScreenBuilder::Block(price, "HardBlock", {40.0f, 40.0f}, Look::kBlue).gameObject();
        card.adsBadge = &ScreenBuilder::Text(price, "AdsBlock", "\xE2\x96\xB6", 44, true).gameObject();
        eng::Text& amount = ScreenBuilder::Text(price, "PriceText", "0", 40, true);
        ScreenBuilder::SetPreferredSize(amount.gameObject(), {120.0f, 60.0f});
        card.priceText = &amount;
        card.purchased = &ScreenBuilder::Text(price, "Purchased", "\xE2\x9C\x93", 52, true).gameObject();
        eng::Image& mark = ScreenBuilder::Block(column, "Selected", {150.0f, 10.0f},
                                                ScreenBuilder::StyleColor(ButtonStyle::Main));
        // The mark lies inside the card's button, so it must not catch the taps meant for the
        // card.
        mark.raycastTarget = false;
        card.selectedMark = &mark.gameObject();
        if (v == VARIANT_FOR_TUTOR) {
            // The tutorial's arrow over the card it asks for; it takes no tap.
            eng::Text& arrow = ScreenBuilder::Finger(button.gameObject(), "TutorArrow", 110);
            auto& arrowRect = eng::RectTransform::Ensure(arrow.gameObject());
            arrowRect.anchorMin = arrowRect.anchorMax = {0.5f, 0.0f};
            arrowRect.anchoredPosition = {0.0f, 30.0f};
            arrow.gameObject().SetActive(false);
            popup.tutorArrow = &arrow.gameObject();
        }
    }
    eng::SceneObject& actions = ScreenBuilder::Row(panel, "Actions", 40.0f, 140.0f);
    // Confirm and the advertisement button share this row with cancel; UpdateSelected shows at
    // most one of those two at a time.
    popup.cancelButton =
        &ScreenBuilder::IconButton(actions, "CancelButton", "\xE2\x9C\x95", ButtonStyle::Second, 120.0f);
    popup.confirmButton =
        &ScreenBuilder::IconButton(actions, "ConfirmButton", "\xE2\x9C\x93", ButtonStyle::Main, 120.0f);
    popup.adsBuyButton = &ScreenBuilder::RewardedButton(actions, "AdsBuyButton", "shop_button_free", 360.0f);
    return popup;
}

void RoomDecorPopup::Start()
{
    // The callbacks hold a handle instead of a bare pointer, so one that fires after the popup is
    // gone finds null and does nothing.
    eng::Handle<RoomDecorPopup> self = this;
    for (int v = 0; v < kVariantCount; ++v) {
        Card& card = cards[static_cast<std::size_t>(v)];
        if (eng::Button* button = card.button.Get()) {
            card.click = button->onClick().Subscribe([self, v] {
                if (RoomDecorPopup* popup = self.Get()) {
                    popup->VariantClicked(v);
                }
            });
        }
    }
    if (eng::Button* confirm = confirmButton.Get()) {
        m_confirm = confirm->onClick().Subscribe([self] {
            if (RoomDecorPopup* popup = self.Get()) {
                popup->ConfirmClicked();
            }
        });
    }
    if (eng::Button* cancel = cancelButton.Get()) {
        m_cancel = cancel->onClick().Subscribe([self] {
            if (RoomDecorPopup* popup = self.Get()) {
                popup->CancelClicked();
            }
        });
    }
    if (MainMenu::RewardedVideoButton* ads = adsBuyButton.Get()) {
        ads->SetRewardedListener(std::string(kRewardedPlacement), [self] {
            RoomDecorPopup* popup = self.Get();
            MainMenu::RewardedVideoButton* button = popup != nullptr ? popup->adsBuyButton.Get() : nullptr;
            if (button == nullptr) {
                return;
            }
            // The handle is resolved again when the advertisement reports back, because the popup
            // may have been destroyed while it played.
            button->ShowRewarded([self] {
                if (RoomDecorPopup* p = self.Get()) {
                    p->RewardedConfirmed();
                }
            });
        });
    }
}

// A zero token means Start never subscribed. Buttons already destroyed are skipped, as there is
// nothing left to unsubscribe from.
void RoomDecorPopup::OnDestroy()
{
    for (Card& card : cards) {
        if (eng::Button* button = card.button.Get(); button != nullptr && card.click != 0) {
            button->onClick().Unsubscribe(card.click);
        }
    }
    if (eng::Button* confirm = confirmButton.Get(); confirm != nullptr && m_confirm != 0) {
        confirm->onClick().Unsubscribe(m_confirm);
    }
    if (eng::Button* cancel = cancelButton.Get(); cancel != nullptr && m_cancel != 0) {
        cancel->onClick().Unsubscribe(m_cancel);
    }
}

Data::RoomData* RoomDecorPopup::Room() const
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    return manager != nullptr ? manager->CurrentRoomData() : nullptr;
}

// Null covers every reason a variant cannot be sold: no room, no item, a decor unknown to the
// config, or an index outside the price list. A selection of -1 therefore has no price, and
// callers need no separate test for it.
const Config::RoomDecorPriceData* RoomDecorPopup::PriceOf(int variant) const
{
    const Data::RoomData* room = Room();
    const RoomDecorItem* decor = m_decor.Get();
    const Config::RoomDecorConfig* config =
        room != nullptr && decor != nullptr ? room->GetDecorConfig(decor->decorId) : nullptr;
    if (config == nullptr || variant < 0 || variant >= static_cast<int>(config->prices.size())) {
        return nullptr;
    }
    return &config->prices[static_cast<std::size_t>(variant)];
}

// The active flag of the popup's own object is the open state; ShowForDecor sets it and Close
// clears it.
bool RoomDecorPopup::IsOpen() const
{
    return gameObject().activeSelf();
}

void RoomDecorPopup::ShowForDecor(RoomDecorItem& decor)
{
    const Data::RoomData* room = Room();
    if (room == nullptr) {
        return;
    }
    // Has to be set before the loop below, since PriceOf finds the config through the current
    // item.
    m_decor = &decor;
    if (RoomSceneManager* manager = RoomSceneManager::Instance()) {
        manager->SetHighlightCameraActive(true);
    }
    // Kept unchanged while the popup is open, so that a cancel or a failed purchase can return to
    // it.
    previousSelectedVariant = room->GetDecorVariant(decor.decorId);
    nowSelected = previousSelectedVariant;
    gameObject().SetActive(true);
    for (int v = 0; v < kVariantCount; ++v) {
        Card& card = cards[static_cast<std::size_t>(v)];
        const Config::RoomDecorPriceData* price = PriceOf(v);
        // A variant without a price cannot be offered.
        if (eng::Button* button = card.button.Get()) {
            button->gameObject().SetActive(price != nullptr);
        }
        if (price == nullptr) {
            continue;
        }
        const bool bought = room->IsDecorBought(decor.decorId, v);
        if (eng::Image* swatch = card.swatch.Get()) {
            swatch->color = v < static_cast<int>(decor.variantColours.size())
                                ? Srgb(decor.variantColours[static_cast<std::size_t>(v)])
                                : eng::Color::White();
        }
        const auto show = [](const eng::Handle<eng::SceneObject>& badge, bool on) {
            if (eng::SceneObject* b = badge.Get()) {
                b->SetActive(on);
            }
        };
        // An unbought variant for 500 coins shows the coin and "500", and one paid by
        // advertisement shows only its sign. A bought variant shows the tick and no price.
        show(card.coinBadge, !bought && price->Currency == Config::CurrencyType::soft);
        show(card.gemBadge, !bought && price->Currency == Config::CurrencyType::hard);
        show(card.adsBadge, !bought && price->Currency == Config::CurrencyType::reward);
        show(card.purchased, bought);
        if (eng::Text* text = card.priceText.Get()) {
            text->gameObject().SetActive(!bought && price->Currency != Config::CurrencyType::reward);
            text->text = std::to_string(price->Price);
        }
    }
    UpdateSelected();
    if (RoomSceneManager* manager = RoomSceneManager::Instance()) {
        manager->StopHighlightingPlaces();
    }
}

// Brings the marks and buttons in line with nowSelected. With no priced variant selected, neither
// buying button shows. An unowned reward variant gets the advertisement button, and everything
// else, an owned reward variant included, gets confirm.
void RoomDecorPopup::UpdateSelected()
{
    const Data::RoomData* room = Room();
    const RoomDecorItem* decor = m_decor.Get();
    for (int v = 0; v < kVariantCount; ++v) {
        if (eng::SceneObject* mark = cards[static_cast<std::size_t>(v)].selectedMark.Get()) {
            mark->SetActive(v == nowSelected);
        }
    }
    const Config::RoomDecorPriceData* price = PriceOf(nowSelected);
    const bool bought = room != nullptr && decor != nullptr && nowSelected >= 0 &&
                        room->IsDecorBought(decor->decorId, nowSelected);
    const bool reward = price != nullptr && !bought && price->Currency == Config::CurrencyType::reward;
    if (eng::Button* confirm = confirmButton.Get()) {
        confirm->gameObject().SetActive(price != nullptr && !reward);
    }
    if (MainMenu::RewardedVideoButton* ads = adsBuyButton.Get()) {
        ads->gameObject().SetActive(reward);
    }
}

void RoomDecorPopup::EnableTutorMode()
{
    // Until Close resets it, this limits the choice to VARIANT_FOR_TUTOR, blocks cancel and lets a
    // coin purchase through without enough coins.
    tutorMode = true;
    ShowTutorArrow(true);
}

void RoomDecorPopup::ShowTutorArrow(bool show)
{
    if (eng::SceneObject* arrow = tutorArrow.Get()) {
        arrow->SetActive(show);
    }
}

bool RoomDecorPopup::IsTutorArrowShown() const
{
    const eng::SceneObject* arrow = tutorArrow.Get();
    return arrow != nullptr && arrow->activeSelf();
}

// Only a preview: the item shows the variant at once, but the room data stays untouched. Clicks on
// an unpriced variant, or on the wrong card during the tutorial, are dropped.
void RoomDecorPopup::VariantClicked(int variant)
{
    RoomDecorItem* decor = m_decor.Get();
    if (decor == nullptr || PriceOf(variant) == nullptr || (tutorMode && variant != VARIANT_FOR_TUTOR)) {
        return;
    }
    nowSelected = variant;
    decor->SetVariant(variant);
    decor->PlaySwappedAnimation();
    UpdateSelected();
    // Hiding the arrow does not end the tutorial mode, so cancel stays blocked after the choice is
    // made.
    ShowTutorArrow(false);
}

// Returns true once the selected variant is owned and stored as the choice. Each false return
// comes before any money is taken or anything is saved, so the caller only has to restore the
// visible variant.
bool RoomDecorPopup::VariantConfirmed()
{
    Data::RoomData* room = Room();
    RoomDecorItem* decor = m_decor.Get();
    const Config::RoomDecorPriceData* price = PriceOf(nowSelected);
    Data::PlayerData* profile = Profile();
    if (room == nullptr || decor == nullptr || price == nullptr || profile == nullptr || nowSelected < 0) {
        return false;
    }
    // Checked before any payment, so choosing an owned variant again costs nothing and is reported
    // as free.
    if (room->IsDecorBought(decor->decorId, nowSelected)) {
        room->SetDecorVariant(decor->decorId, nowSelected, true);
        return true;
    }
    switch (price->Currency) {
        case Config::CurrencyType::hard:
            // Having exactly the price is enough; only a smaller balance opens the shop and
            // refuses the purchase.
            if (profile->HardCurrency() < price->Price) {
                eng::LogInfo(kChannel, "The decor costs more gems than the player has: the gem shop opens");
                Greenhouse::Menu::HardShopLayout::Show(
                    "DecorShop", Greenhouse::Menu::HardShopLayout::kCurrencyPage, "hard", false);
                ShowMessage("plant_shop_label_no_gems");
                if (Sound::SoundModule* sound = Sound::SoundModule::Instance()) {
                    sound->PlayNeg();
                }
                return false;
            }
            profile->RemoveHardCurrency(price->Price, Analytics::HardPurchaseType::ROOM_DECOR);
            break;
        case Config::CurrencyType::soft:
            // The tutorial's purchase goes through even when the coins are short (they stop at 0).
            if (profile->SoftCurrency() < static_cast<double>(price->Price) && !tutorMode) {
                if (Config::LumenoConfig::Current().coinsForGemExchangeEnabled) {
                    eng::LogInfo(kChannel,
                                 "The decor costs more coins than the player has: the exchange opens");
                    // Only the missing part is asked for: a price of 500 with 320 coins in hand
                    // opens the exchange for 180. The purchase still ends here and must be
                    // confirmed again afterwards.
                    Greenhouse::Menu::CurrencyExchangeLayout::ShowExchangeLayout(
                        static_cast<double>(price->Price) - profile->SoftCurrency(), "RoomDecor");
                } else {
                    ShowMessage("plant_shop_label_no_coins");
                }
                return false;
            }
            profile->RemoveSoftCurrency(static_cast<double>(price->Price),
                                        Analytics::SoftPurchaseType::ROOM_DECOR);
            break;
        case Config::CurrencyType::reward:
            // Reached only after the advertisement paid out.
            break;
    }
    // Reached only after the payment step has passed. The purchase is recorded first and then the
    // choice, so the stored variant is one the player owns.
    room->SetDecorBought(decor->decorId, nowSelected);
    room->SetDecorVariant(decor->decorId, nowSelected, false);
    decor->PlaySwappedAnimation();
    decor->OnDecorUnlocked(nowSelected);
    return true;
}

void RoomDecorPopup::ConfirmClicked()
{
    // While the arrow still points at a card, only the variant it asks for may be confirmed.
    if (IsTutorArrowShown() && nowSelected != VARIANT_FOR_TUTOR) {
        return;
    }
    const Config::RoomDecorPriceData* price = PriceOf(nowSelected);
    const Data::RoomData* room = Room();
    const RoomDecorItem* decor = m_decor.Get();
    // An unowned reward variant is bought only through its advertisement.
    if (price != nullptr && price->Currency == Config::CurrencyType::reward && room != nullptr &&
        decor != nullptr && !room->IsDecorBought(decor->decorId, nowSelected)) {
        return;
    }
    // A refusal shows the earlier variant again. This must happen before Close, which drops the
    // item.
    if (!VariantConfirmed()) {
        if (RoomDecorItem* d = m_decor.Get()) {
            d->SetVariant(previousSelectedVariant);
            d->PlaySwappedAnimation();
        }
    }
    Close();
}

// Runs when the advertisement has paid out. By then the popup may have been closed or another
// variant selected, so the open state and the currency are checked again before anything is
// granted.
void RoomDecorPopup::RewardedConfirmed()
{
    const Config::RoomDecorPriceData* price = PriceOf(nowSelected);
    if (!IsOpen() || price == nullptr || price->Currency != Config::CurrencyType::reward) {
        return;
    }
    if (!VariantConfirmed()) {
        if (RoomDecorItem* d = m_decor.Get()) {
            d->SetVariant(previousSelectedVariant);
        }
    }
    Close();
}

void RoomDecorPopup::CancelClicked()
{
    // The tutorial has to end with a purchase, so cancel does nothing during it.
    if (tutorMode || IsTutorArrowShown()) {
        return;
    }
    if (RoomDecorItem* decor = m_decor.Get()) {
        decor->SetVariant(previousSelectedVariant);
    }
    Close();
}

// Shared by confirm, reward and cancel. It neither saves nor restores a variant; the callers must
// do that first, because the item's handle is cleared here.
void RoomDecorPopup::Close()
{
    // Cleared on every close, so the tutorial's exceptions do not carry over to the next decor
    // opened.
    tutorMode = false;
    ShowTutorArrow(false);
    gameObject().SetActive(false);
    m_decor.Reset();
    if (RoomStashLayout* stash = Stash()) {
        stash->Show(true);
    }
    if (RoomSceneManager* manager = RoomSceneManager::Instance()) {
        manager->StopHighlight();
        manager->RefreshStash();
    }
}

}  // namespace Game::Rooms
