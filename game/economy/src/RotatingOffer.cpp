/*
 * Runs the timed offer: one pack at a time is on sale until its expiry, then the next available
 * one takes its place. The rotation controller picks the pack and writes its id and expiry to the
 * shared save data; the button timer and the offer window read them from there. The window looks
 * up the pack's settings, spreads its rewards over two shelves and starts the purchase, and a
 * pause flag in the save data holds the rotation while the store answers. Granting is separate:
 * BindTemporaryOfferGrants must have registered the packs so that a purchase leads to
 * GrantTemporaryOffer.
 */
#include "game/economy/RotatingOffer.h"

#include "game/analytics/AnalyticsMediator.h"
#include "game/core/DataModule.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveDataContainer.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/NoAdsWindow.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/RewardsDisplay.h"
#include "game/economy/StorePurchases.h"
#include "game/economy/TemporaryOfferSaveData.h"
#include "game/menus/ScreenBuilder.h"
#include "game/sdk/Lumeno.h"

#include "eng/core/Log.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Game::Offers {

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

TemporaryOfferSaveData& Save()
{
    return Core::Save::SaveDataContainer::Instance().GetData<TemporaryOfferSaveData>();
}

// Reads the config anew on each call, so a changed switch takes effect on the next Update. A
// missing config counts as disabled.
bool RotationEnabled()
{
    const auto config = TemporaryOfferConfig::FromCurrentConfig();
    return config && config->IsEnabled;
}

void SetShown(eng::SceneObject* object, bool shown)
{
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Lets a caller hide a count together with the icon beside it, because both sit in the same row.
// Null for a missing text or one without a parent.
eng::SceneObject* ParentOf(eng::Text* text)
{
    eng::Transform* parent = text != nullptr ? text->gameObject().transform().parent() : nullptr;
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// Whole seconds until expiry, and negative once it has passed; TimerRoutine relies on the sign to
// close the window.
std::chrono::seconds LeftOf(const TemporaryOfferSaveData& save)
{
    return std::chrono::seconds(save.ExpireTime().ToUnixSeconds() - Core::DateTime::UtcNow().ToUnixSeconds());
}

}  // namespace

void TrackCircleOffer(std::string_view eventName, std::string_view productId)
{
    const Data::DataModule* data = Core::Modules::DataModule();
    // Reported counting from one: a stored level of 0 is sent as 1, which is also the value used
    // when there is no data module.
    const int level = data != nullptr ? data->PlayerData().UserLevel() + 1 : 1;
    const bool payer = Core::Save::SaveDataContainer::Instance().GetData<Data::InnappHistoryData>().IsPayer();
    Game::Analytics::AnalyticsMediator::Instance().TrackCircleOfferEvent(eventName, productId, level, payer);
}

// Looks the pack up by id at the time of the grant, so the rewards come from the settings valid
// then. An unknown id gives nothing, records nothing and returns false; otherwise the rewards are
// applied first and the purchase is recorded after them.
bool GrantTemporaryOffer(std::string_view productId)
{
    const auto settings = OfferUtility::GetOfferSettings(productId);
    if (!settings) {
        Services::Lumeno::LogError("Temporary offer misconfiguration : " + std::string(productId));
        return false;
    }
    OfferUtility::ApplyRewards(settings->Rewards, productId, Analytics::SoftIncomeType::INCOME_OFFER);
    Save().AddPurchase(productId);
    return true;
}

void BindTemporaryOfferGrants(StorePurchases& purchases)
{
    const auto config = TemporaryOfferConfig::FromCurrentConfig();
    if (!config) {
        return;
    }
    // Binds each configured pack, not just the active one, so a purchase that completes after the
    // rotation has moved on still finds its handler. The lambda captures the id rather than the
    // pack, because the config is a local that ends with this function.
    for (const TemporaryOfferSettings& pack : config->offerConfigs) {
        purchases.Bind(pack.ProductId, [id = pack.ProductId] { return GrantTemporaryOffer(id); });
    }
}

// Splits the rewards into the two currencies, which have counters of their own, and a list of
// items for the shelf blocks in the order of the rewards. The first entry of a currency wins: Hard
// rewards of 10 and then 20 show 10. A ball effect adds nothing to the display.
RotatingOfferContent RotatingOfferContent::Of(std::span<const RewardData> rewards)
{
    RotatingOfferContent content;
    for (const RewardData& reward : rewards) {
        switch (reward.Key) {
            case OfferRewardType::Hard:
                if (!content.hard) {
                    content.hard = OfferUtility::ParseWholeNumber(reward.Value);
                }
                break;
            case OfferRewardType::Coins:
                if (!content.coins) {
                    content.coins = OfferUtility::ParseCoins(reward.Value);
                }
                break;
            case OfferRewardType::GameplayPlants: {
                const auto next = RewardLook::NextPlant();
                content.items.push_back(
                    {reward.Key, RewardLook::kPlant, next ? std::to_string(next->stage) : "1"});
                break;
            }
            case OfferRewardType::Ball:
                content.items.push_back(
                    {reward.Key, RewardLook::BallColor(OfferUtility::ParseWholeNumber(reward.Value)), ""});
                break;
            case OfferRewardType::Pin:
                content.items.push_back(
                    {reward.Key, RewardLook::PinColor(OfferUtility::ParseWholeNumber(reward.Value)), ""});
                break;
            case OfferRewardType::BoosterPlants:
                // One item per plant, so a value of 3 takes three blocks. The cap holds the list
                // to 20 when the value is larger, and zero or a negative value adds none.
                for (int i = 0, n = std::min(OfferUtility::ParseWholeNumber(reward.Value), 20); i < n; ++i) {
                    content.items.push_back({reward.Key, RewardLook::kBooster, ""});
                }
                break;
            case OfferRewardType::BallEffect:
                break;
        }
    }
    return content;
}

// ------------------------------------------------------------------ shelf block

RotatingOfferRewardBlock& RotatingOfferRewardBlock::Build(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, std::move(name), 4.0f);
    ScreenBuilder::SetPreferredSize(root, {150.0f, 170.0f});
    auto& block = root.AddComponent<RotatingOfferRewardBlock>();
    eng::Image& plant = ScreenBuilder::Block(root, "PlantIcon", {110.0f, 110.0f}, RewardLook::kPlant);
    block.plantIcon = &plant;
    eng::Image& skin = ScreenBuilder::Block(root, "PinBallIcon", {110.0f, 110.0f}, RewardLook::kRandom);
    skin.sprite = ScreenBuilder::CircleSprite();
    skin.type = eng::Image::Type::Simple;
    block.pinBallIcon = &skin;
    block.boosterPlantIcon =
        &ScreenBuilder::Block(root, "BoosterPlantIcon", {110.0f, 110.0f}, RewardLook::kBooster);
    block.text = &ScreenBuilder::Text(root, "Text", "", Look::kBodySize, true);
    // A new block starts out hidden and free, as FillShelves expects to find it.
    block.ResetBlock();
    return block;
}

// Clearing the flag is what makes the block available to FillShelves again; hiding it alone would
// leave it counted as taken.
void RotatingOfferRewardBlock::ResetBlock()
{
    isSet = false;
    gameObject().SetActive(false);
}

void RotatingOfferRewardBlock::SetBlock(const RotatingOfferItem& item)
{
    isSet = true;
    // The booster icon is left out because it keeps the colour given in Build.
    for (const auto& icon : {plantIcon, pinBallIcon}) {
        if (eng::Image* i = icon.Get()) {
            i->color = item.color;
        }
    }
    if (eng::Text* t = text.Get()) {
        t->text = item.text;
        // Just plants carry a number, so for balls, pins and boosters the text object is switched
        // off rather than left empty in the column.
        t->gameObject().SetActive(item.kind == OfferRewardType::GameplayPlants);
    }
    gameObject().SetActive(true);
    const auto show = [](const eng::Handle<eng::Image>& icon, bool shown) {
        if (eng::Image* i = icon.Get()) {
            i->gameObject().SetActive(shown);
        }
    };
    // The three icons share one block, and each is switched on or off here, so nothing remains
    // from the item shown before.
    show(plantIcon, item.kind == OfferRewardType::GameplayPlants);
    show(boosterPlantIcon, item.kind == OfferRewardType::BoosterPlants);
    show(pinBallIcon, item.kind == OfferRewardType::Ball || item.kind == OfferRewardType::Pin);
}

// Lays the content out anew on each call: currency counters first, then all blocks are released,
// then the items are placed. This affects the display alone; the grant works from the pack's
// rewards, not from what found room here.
void FillShelves(const RotatingOfferContent& content,
                 std::span<const eng::Handle<RotatingOfferRewardBlock>> first,
                 std::span<const eng::Handle<RotatingOfferRewardBlock>> second, eng::Text* hardText,
                 eng::Text* softText)
{
    SetShown(ParentOf(hardText), content.hard.has_value());
    if (hardText != nullptr && content.hard) {
        hardText->text = std::to_string(*content.hard);
    }
    SetShown(ParentOf(softText), content.coins.has_value());
    if (softText != nullptr && content.coins) {
        softText->text = Core::NumberParsing::GetNumberWithSuffix(*content.coins, 1, false, -1.0f,
                                                                  Core::NumberParsing::RoundingType::Default);
    }
    // Both shelves are released before anything is placed; otherwise blocks from the last opening
    // would still count as taken and new items would find less room.
    for (const auto* shelf : {&first, &second}) {
        for (const auto& block : *shelf) {
            if (RotatingOfferRewardBlock* b = block.Get()) {
                b->ResetBlock();
            }
        }
    }
    // The currency counters sit on the first shelf, so items go there just when neither is shown.
    // With two blocks per shelf and three items, a pack without currency fills the first shelf and
    // puts the third item on the second. With coins, two items land on the second shelf and the
    // third is not drawn.
    const bool useFirstShelf = !content.hard && !content.coins;
    const auto freeBlock =
        [](std::span<const eng::Handle<RotatingOfferRewardBlock>> shelf) -> RotatingOfferRewardBlock* {
        for (const auto& block : shelf) {
            // The flag is set by SetBlock, so each placed item moves the next search on to the
            // following block.
            if (RotatingOfferRewardBlock* b = block.Get(); b != nullptr && !b->IsSet()) {
                return b;
            }
        }
        return nullptr;
    };
    for (const RotatingOfferItem& item : content.items) {
        RotatingOfferRewardBlock* block = useFirstShelf ? freeBlock(first) : nullptr;
        if (block == nullptr) {
            block = freeBlock(second);
        }
        if (block != nullptr) {
            block->SetBlock(item);
        }
    }
}

std::string RotatingOfferTimeLeft(const TemporaryOfferSaveData& save)
{
    return Core::TimeFormatUtils::FormatTwoNumbersWeeks(
        std::chrono::duration_cast<Core::TimeFormatUtils::Span>(LeftOf(save)));
}

// ------------------------------------------------------------------ rotation button

TemporaryOfferRotationController& TemporaryOfferRotationController::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, "RotatingOfferButton", 6.0f);
    // The controller sits on the outer object, not on the button, so hiding the button does not
    // switch off the object whose Update looks for the next pack.
    auto& controller = root.AddComponent<TemporaryOfferRotationController>();
    eng::Button& open = ScreenBuilder::Button(root, "OpenButton", "rotating_offer_button",
                                              ButtonStyle::Second, 300.0f, 120.0f);
    controller.openButton = &open;
    // A child of the button, so the time disappears together with it.
    controller.timerText = &ScreenBuilder::Text(open.gameObject(), "Timer", "", 30, true);
    return controller;
}

void TemporaryOfferRotationController::RefreshTimer()
{
    if (eng::Text* t = timerText.Get()) {
        t->text = RotatingOfferTimeLeft(Save());
    }
}

void TemporaryOfferRotationController::Start()
{
    // Update does nothing before this is set, and OnDestroy uses it to clear the save callback
    // only if this controller got as far as installing it.
    m_started = true;
    if (eng::Button* b = openButton.Get()) {
        m_click = b->onClick().Subscribe(
            [] { LayoutEvents::SendSetLayoutActiveEvent(RotatingOffersLayout::kLayoutName, true); });
    }
    // The callback is stored in the shared save data, so it holds a handle and does nothing once
    // the controller is gone.
    const eng::Handle<TemporaryOfferRotationController> self(this);
    Save().OnNewPurchase = [self] {
        if (TemporaryOfferRotationController* c = self.Get()) {
            c->TrySetNewOffer();
        }
    };
    eng::SceneObject* button = openButton.Get() != nullptr ? &openButton.Get()->gameObject() : nullptr;
    // Tested after the callback is installed, so a recorded purchase can still reach
    // TrySetNewOffer when rotation is off at the start.
    if (!RotationEnabled()) {
        SetShown(button, false);
        return;
    }
    const TemporaryOfferSaveData& save = Save();
    SetShown(button, save.IsActive());
    if (save.IsActive()) {
        RefreshTimer();
        // Restores the settings of a pack kept from an earlier session, so its end can be reported
        // when it is replaced.
        activeOffer = OfferUtility::GetOfferSettings(save.ActiveOfferId());
    }
}

void TemporaryOfferRotationController::Update()
{
    if (!m_started || !RotationEnabled()) {
        return;
    }
    TemporaryOfferSaveData& save = Save();
    // Set while a purchase is under way. Without this stop the pack could be replaced between the
    // tap on buy and the store's answer; the button timer stands still meanwhile.
    if (save.IsOnPause) {
        return;
    }
    RefreshTimer();
    // Strictly later: with an expiry of 1000 the pack still stands at second 1000 and is replaced
    // at 1001. TimerRoutine closes the window on the same boundary.
    if (Core::DateTime::UtcNow().ToUnixSeconds() > save.ExpireTime().ToUnixSeconds()) {
        TrySetNewOffer();
    }
}

// Ends the current pack and starts the next, either on expiry or through the purchase callback.
// The end event goes out first, while activeOffer still names the old pack. The id, the expiry and
// the button are then set together, whether or not a new pack was found.
void TemporaryOfferRotationController::TrySetNewOffer()
{
    TemporaryOfferSaveData& save = Save();
    if (activeOffer) {
        TrackCircleOffer("circle_offer_start_end", activeOffer->ProductId);
    }
    const auto next = OfferUtility::GetNextAvailableOffer();
    eng::SceneObject* button = openButton.Get() != nullptr ? &openButton.Get()->gameObject() : nullptr;
    const std::int64_t now = Core::DateTime::UtcNow().ToUnixSeconds();
    if (next) {
        activeOffer = next;
        save.SetActiveOffer(next->ProductId);
        // A duration that does not read as hours keeps the pack for no time.
        const double hours =
            std::isfinite(next->Duration) ? std::clamp(next->Duration, 0.0f, 24.0f * 365.0f) : 0.0;
        save.SetExpireTime(Core::DateTime::TryFromUnixSeconds(now + std::llround(hours * 3600.0))
                               .value_or(Core::DateTime::UtcNow()));
        SetShown(button, true);
        // Has to follow SetExpireTime, because the text is computed from the saved expiry.
        RefreshTimer();
        TrackCircleOffer("circle_offer_start_time", next->ProductId);
        return;
    }
    // Nothing qualifies: look again in a minute.
    save.SetExpireTime(Core::DateTime::TryFromUnixSeconds(now + 60).value_or(Core::DateTime::UtcNow()));
    // Emptied so that the retry does not report the end of the same pack a second time.
    activeOffer.reset();
    save.SetActiveOffer("");
    SetShown(button, false);
}

// Undoes what Start attached outside this object: the click subscription and the callback in the
// save data, which would otherwise stay behind.
void TemporaryOfferRotationController::OnDestroy()
{
    if (eng::Button* b = openButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
    if (m_started) {
        Save().OnNewPurchase = nullptr;
    }
}

// ------------------------------------------------------------------ window

RotatingOffersLayout& RotatingOffersLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<RotatingOffersLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 900.0f);
    eng::SceneObject& top = ScreenBuilder::Row(panel, "Top", 20.0f, 120.0f);
    eng::Text& title = ScreenBuilder::Label(top, "Title", "rotating_offer_title", Look::kTitleSize, true);
    ScreenBuilder::SetPreferredSize(title.gameObject(), {460.0f, 110.0f});
    eng::Image& badge = ScreenBuilder::Block(top, "Discount", {150.0f, 90.0f}, eng::Color::FromHex(0xE8483B));
    layout.discountText = &ScreenBuilder::Text(badge.gameObject(), "Text", "", Look::kBodySize, true);
    layout.discountText.Get()->color = eng::Color::White();
    layout.closeButton =
        &ScreenBuilder::IconButton(top, "CloseButton", "\xE2\x9C\x95", ButtonStyle::Quiet, 100.0f);

    eng::SceneObject& first = ScreenBuilder::Row(panel, "FirstShelf", 24.0f, 190.0f);
    layout.firstShelf = &first;
    // The two currency rows come before the blocks, in rows of their own, so that FillShelves can
    // hide each one through the parent of its text.
    eng::SceneObject& hard = ScreenBuilder::Row(first, "Hard", 8.0f);
    eng::Image& gem = ScreenBuilder::Block(hard, "Gem", {64.0f, 64.0f}, RewardLook::kGem);
    gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    layout.hardText = &ScreenBuilder::Text(hard, "Text", "", Look::kTitleSize, true);
    eng::SceneObject& soft = ScreenBuilder::Row(first, "Soft", 8.0f);
    ScreenBuilder::Coin(soft, "Coin", 80.0f);
    layout.softText = &ScreenBuilder::Text(soft, "Text", "", Look::kTitleSize, true);
    for (int i = 0; i < kShelfBlocks; ++i) {
        layout.firstShelfRewards.emplace_back(
            &RotatingOfferRewardBlock::Build(first, "Block" + std::to_string(i)));
    }
    eng::SceneObject& second = ScreenBuilder::Row(panel, "SecondShelf", 24.0f, 190.0f);
    layout.secondShelf = &second;
    for (int i = 0; i < kShelfBlocks; ++i) {
        layout.secondShelfRewards.emplace_back(
            &RotatingOfferRewardBlock::Build(second, "Block" + std::to_string(i)));
    }
    layout.timerText = &ScreenBuilder::Text(panel, "Timer", "", Look::kBodySize, true);
    eng::Button& buy = ScreenBuilder::Button(panel, "BuyButton", "", ButtonStyle::Main);
    layout.buyButton = &buy;
    // The price is written into the button's own label, which was created without a text. If the
    // label is not found, priceText stays unset and OnTransitionIn skips the price.
    if (eng::Transform* label = buy.gameObject().transform().Find("Label")) {
        layout.priceText = label->gameObject().GetComponent<eng::Text>();
    }
    ScreenBuilder::ReadyAnimator(buy.gameObject(), ScreenBuilder::kButtonReadyAnimator);
    return layout;
}

void RotatingOffersLayout::LayoutInit()
{
    Core::Menu::OnBackKey(*this, {closeButton});
    BaseLayout::LayoutInit();
}

// Prepares the window afresh each time it opens: attaches the clicks, reads the active pack from
// the save data, fills the shelves and starts the timer. A pack without settings closes the window
// before any offer event is sent, so the open and close events stay paired.
void RotatingOffersLayout::OnTransitionIn()
{
    // The same window object is used again, so a flag left over from an earlier opening would
    // block Buy.
    m_buying = false;
    BaseLayout::OnTransitionIn();
    const eng::Handle<RotatingOffersLayout> self(this);
    const auto bind = [this, self](const eng::Handle<eng::Button>& button,
                                   void (RotatingOffersLayout::*action)()) {
        if (eng::Button* b = button.Get()) {
            // The button is kept with its subscription id so that OnTransitionOut can remove
            // exactly these clicks. Left attached, they would pile up and one tap would run the
            // action once per earlier opening.
            m_clicks.emplace_back(button, b->onClick().Subscribe([self, action] {
                if (RotatingOffersLayout* l = self.Get()) {
                    (l->*action)();
                }
            }));
        }
    };
    bind(closeButton, &RotatingOffersLayout::Close);
    bind(buyButton, &RotatingOffersLayout::Buy);
    if (eng::Button* b = buyButton.Get()) {
        b->gameObject().SetActive(true);
        MainMenu::ButtonReadyLook::SetIsLoad(&b->gameObject(), true);
    }
    const TemporaryOfferSaveData& save = Save();
    // Assigned even when nothing is found, which clears the pack of the previous opening;
    // OnTransitionOut then has no pack to report as closed.
    offerSettings = OfferUtility::GetOfferSettings(save.ActiveOfferId());
    if (!offerSettings) {
        // The stored pack is no longer configured: nothing to sell.
        eng::LogWarning("economy",
                        "The timed offer \"" + save.ActiveOfferId() + "\" is not configured; closing");
        Close();
        return;
    }
    if (eng::Text* t = discountText.Get()) {
        t->text = std::to_string(offerSettings->Discount) + "%";
    }
    if (eng::Text* t = priceText.Get()) {
        const std::string price = ProductPriceText(offerSettings->ProductId);
        // A dash stands in when there is no price text to show.
        t->text = price.empty() ? "-" : price;
    }
    const auto content = RotatingOfferContent::Of(offerSettings->Rewards);
    FillShelves(content, firstShelfRewards, secondShelfRewards, hardText.Get(), softText.Get());
    const auto anySet = [](const std::vector<eng::Handle<RotatingOfferRewardBlock>>& shelf) {
        return std::any_of(shelf.begin(), shelf.end(),
                           [](const auto& b) { return b.Get() != nullptr && b.Get()->IsSet(); });
    };
    // Decided after FillShelves, since the blocks know only then whether they are in use. A shelf
    // with nothing on it is hidden as a whole.
    SetShown(firstShelf.Get(), content.hard || content.coins || anySet(firstShelfRewards));
    SetShown(secondShelf.Get(), anySet(secondShelfRewards));
    StartRoutine(TimerRoutine());
    TrackCircleOffer("circle_offer_window_open", offerSettings->ProductId);
}

// Refreshes the time at once and then about once a second in real time, so a slowed game does not
// delay it. A remainder of 0 keeps the window open; at -1 it closes and the routine ends.
eng::Routine RotatingOffersLayout::TimerRoutine()
{
    while (true) {
        const TemporaryOfferSaveData& save = Save();
        if (eng::Text* t = timerText.Get()) {
            t->text = RotatingOfferTimeLeft(save);
        }
        if (LeftOf(save).count() < 0) {
            Close();
            co_return;
        }
        co_await eng::WaitSecondsRealtime(1.0f);
    }
}

void RotatingOffersLayout::OnTransitionOut(std::function<void(bool)> request)
{
    // Ends TimerRoutine, which would otherwise go on after the window is closed and run beside a
    // second one at the next opening.
    StopAllRoutines();
    for (auto& [button, id] : m_clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
    if (offerSettings) {
        TrackCircleOffer("circle_offer_window_close", offerSettings->ProductId);
    }
    BaseLayout::OnTransitionOut(std::move(request));
}

// Covers a window destroyed while its clicks are still attached. After OnTransitionOut the list is
// already empty and the loop does nothing.
void RotatingOffersLayout::ControllerDestroy()
{
    for (auto& [button, id] : m_clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void RotatingOffersLayout::Close()
{
    // Cleared before the active test, so the rotation can resume even when the layout is already
    // inactive and no close event is sent.
    Save().IsOnPause = false;
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

// Starts the purchase of the active pack and ignores further taps until the store answers. Rewards
// are not applied here; that is the work of the grant handler bound to the product.
void RotatingOffersLayout::Buy()
{
    TemporaryOfferSaveData& save = Save();
    if (m_buying || !save.IsActive()) {
        return;
    }
    // Both flags are set before BuyProduct, because an answer that arrives inside the call would
    // clear them first, and setting them afterwards would leave the rotation paused and the button
    // dead.
    m_buying = true;
    save.IsOnPause = true;
    const eng::Handle<RotatingOffersLayout> self(this);
    BuyProduct(save.ActiveOfferId(), [self](bool approved) {
        // Comes before the handle test, so the rotation resumes even if the window was destroyed
        // while the store was working.
        Save().IsOnPause = false;
        RotatingOffersLayout* layout = self.Get();
        if (layout == nullptr) {
            return;
        }
        // After a purchase that was not approved the window stays open, and this lets the player
        // try again.
        layout->m_buying = false;
        if (approved) {
            layout->Close();
        }
    });
}

}  // namespace Game::Offers
