/*
 * Runs the gift room, where the player spends keys on a grid of chests. Opening the screen creates
 * a fresh ChestRoomVisit, and each accepted tap takes its next gift, spends a saved key, pays the
 * gift and then animates it. When the keys run out the screen offers a refill for an advertisement
 * or a way out; when the chests run out it offers just the way out. m_buttonsShowing marks that
 * offer and gates the refill and leave taps, while m_closing shuts out late callbacks.
 */
#include "game/events/ChestsLayout.h"
#include "game/events/EventScreenParts.h"

#include "game/events/EventsConfig.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/economy/BallsData.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/GridLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
using namespace EventScreens;
namespace Look = MainMenu::Look;

namespace {

const eng::Color kSilhouette{0.0f, 0.0f, 0.0f, 0.18f};
constexpr float kChestWidth = 236.0f;
constexpr float kChestHeight = 196.0f;
constexpr float kChestGap = 28.0f;
constexpr const char* kSource = "GIFTS_ROOM";

// The result is null when the data module is missing, so callers check it.
Skins::BallsData* Balls()
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Skins::BallsData>(DataModule::Record::BallsData) : nullptr;
}

Sound::SoundModule* Sounds()
{
    return Sound::SoundModule::Instance();
}

}  // namespace

// Builds the widget tree and stores handles to the parts that change later. The object names
// matter: OnTransitionIn and ShowGift find the chest's picture by the name "Icon".
ChestsLayout& ChestsLayout::Create(eng::SceneObject& container)
{
    const EventWindow window = MakeEventWindow(container, kLayoutName);
    auto& layout = window.root.AddComponent<ChestsLayout>();
    eng::SceneObject& panel = window.panel;
    eng::SceneObject& best = ScreenBuilder::Row(panel, "BestPrize", 24.0f, 140.0f);
    ScreenBuilder::Label(best, "Title", "chests_best_prize", Look::kTitleSize - 12, true);
    eng::Image& ball = ScreenBuilder::Block(best, "BallIcon", {120.0f, 120.0f}, Look::kBlue);
    ball.sprite = ScreenBuilder::CircleSprite();
    layout.bestPrizeIcon = &ball;
    eng::Image& coins = ScreenBuilder::Coin(best, "CommonPrize", 120.0f);
    layout.commonPrize = &coins.gameObject();
    layout.chooseAGift =
        &ScreenBuilder::Label(panel, "ChooseAGift", "chests_choose_gift", Look::kBodySize, true);

    // A fully transparent block serves as the grid's container.
    eng::SceneObject& grid =
        ScreenBuilder::Block(panel, "Chests", {kChestWidth, kChestHeight}, eng::Color{1.0f, 1.0f, 1.0f, 0.0f})
            .gameObject();
    auto& cells = grid.AddComponent<eng::GridLayoutGroup>();
    cells.cellSize = {kChestWidth, kChestHeight};
    cells.spacing = {kChestGap, kChestGap};
    cells.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    cells.constraintCount = 3;
    // Room for three columns and three rows with two gaps each way: 3 * 236 + 2 * 28 = 764 wide
    // and 3 * 196 + 2 * 28 = 644 high. A different number of chests or columns needs this changed
    // too.
    ScreenBuilder::SetPreferredSize(
        grid, {3.0f * kChestWidth + 2.0f * kChestGap, 3.0f * kChestHeight + 2.0f * kChestGap});
    for (int i = 0; i < kChests; ++i) {
        eng::Button& chest = ScreenBuilder::Button(grid, "Chest" + std::to_string(i), "", ButtonStyle::Second,
                                                   kChestWidth, kChestHeight);
        if (auto* image = chest.gameObject().GetComponent<eng::Image>()) {
            image->color = kChestClosed;
        }
        // The gift's picture, shown above the amount once the chest is open.
        eng::Image& icon = ScreenBuilder::Coin(chest.gameObject(), "Icon", 84.0f);
        auto& iconRect = eng::RectTransform::Ensure(icon.gameObject());
        // Centers the picture at 66% of the chest's height, above the caption that ShowGift
        // confines to the lower 42%.
        iconRect.anchorMin = iconRect.anchorMax = {0.5f, 0.66f};
        iconRect.sizeDelta = {84.0f, 84.0f};
        icon.gameObject().SetActive(false);
        layout.chests[static_cast<std::size_t>(i)] = &chest;
    }

    eng::SceneObject& slots = ScreenBuilder::Row(panel, "Keys", 28.0f, 110.0f);
    for (int i = 0; i < kKeySlots; ++i) {
        eng::Image& silhouette =
            ScreenBuilder::Block(slots, "Slot" + std::to_string(i), {104.0f, 104.0f}, kSilhouette);
        silhouette.sprite = ScreenBuilder::CircleSprite();
        // The key is a child of its silhouette, so shrinking the silhouette in HideKeysThen takes
        // the key with it, while the key can still shrink alone when it is spent.
        eng::Image& key = ScreenBuilder::Coin(silhouette.gameObject(), "Key", 96.0f);
        eng::RectTransform::Ensure(key.gameObject()).StretchToParent();
        eng::Text& mark = ScreenBuilder::Text(key.gameObject(), "Mark", "\u22B8", 56, true);
        eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
        mark.color = Look::kText;
        layout.keySilhouettes[static_cast<std::size_t>(i)] = &silhouette;
        layout.keys[static_cast<std::size_t>(i)] = &key;
    }

    eng::SceneObject& buttons = ScreenBuilder::Column(panel, "Buttons", 16.0f);
    // The room for the buttons is kept while they are hidden, so the panel does not jump.
    ScreenBuilder::SetPreferredSize(buttons, {640.0f, Look::kButtonHeight + 16.0f + 110.0f});
    layout.getKeysButton = &ScreenBuilder::RewardedButton(buttons, "GetKeysButton", "chests_get_keys");
    layout.noThanksButton = &ScreenBuilder::Button(buttons, "NoThanksButton", "levelshop_button_skip",
                                                   ButtonStyle::Quiet, 640.0f, 110.0f);
    layout.nextButton = &ScreenBuilder::Button(buttons, "NextButton", "winscreen_button_next");
    // Hidden until HideKeysThen brings in the ones that fit how the visit stands.
    for (eng::SceneObject* o : {ObjectOf(layout.getKeysButton).Get(), ObjectOf(layout.noThanksButton).Get(),
                                ObjectOf(layout.nextButton).Get()}) {
        if (o != nullptr) {
            o->SetActive(false);
        }
    }
    return layout;
}

ChestKeysData* ChestsLayout::Record() const
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<ChestKeysData>(DataModule::Record::ChestKeysData) : nullptr;
}

// A missing record counts as no keys.
int ChestsLayout::HeldKeys() const
{
    const ChestKeysData* record = Record();
    return record != nullptr ? record->ChestKeysCount() : 0;
}

// Connects the chests and buttons once. The stored callbacks hold a handle to the layout, so one
// that fires after the layout is destroyed does nothing.
void ChestsLayout::LayoutInit()
{
    eng::Handle<ChestsLayout> self = this;
    auto bind = [this](const eng::Handle<eng::Button>& button, std::function<void()> action) {
        Bind(m_clicks, button, std::move(action));
    };
    for (int i = 0; i < kChests; ++i) {
        bind(chests[static_cast<std::size_t>(i)], [self, i] {
            if (ChestsLayout* layout = self.Get()) {
                layout->TryOpenChest(i);
            }
        });
    }
    // No-thanks and next share one exit, so the visit is counted and an unwon ball passed over
    // whichever of them is tapped.
    const auto leave = [self] {
        if (ChestsLayout* layout = self.Get()) {
            layout->OnNoThanksClick();
        }
    };
    bind(noThanksButton, leave);
    bind(nextButton, leave);
    // Set on the button directly instead of through OnRewardedWatched, so that OnGetKeysClick can
    // check the room's state before the advertisement starts.
    if (MainMenu::RewardedVideoButton* getKeys = getKeysButton.Get()) {
        // The click sound plays at the tap; the keys refill after the advertisement.
        getKeys->SetRewardedListener(std::string(kPlacement), [self] {
            if (ChestsLayout* layout = self.Get()) {
                layout->OnGetKeysClick();
            }
        });
    }
    // Back leaves once leaving is offered.
    Core::Menu::OnBackKey(*this, {noThanksButton, nextButton});
    BaseLayout::LayoutInit();
}

void ChestsLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

// Starts a new visit and puts the pictures back to their closed state. Anything left from an
// earlier showing would block taps on chests opened then or show their old gifts.
void ChestsLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    m_closing = false;
    m_buttonsShowing = false;
    m_chestsCount = kChests;
    m_gifts = {};
    const ChestKeysData* record = Record();
    // Must run before the visit is built, because it sets m_ballToUnlock, which the visit takes as
    // its super prize.
    SetupBestPrize();
    m_visit.emplace(ChestRoomRewardsConfig::From(Config::LumenoConfig::Current()),
                    record != nullptr ? record->ChestsSeen() : 0, m_ballToUnlock, eng::Random::Shared());
    for (int i = 0; i < kChests; ++i) {
        eng::Button* chest = chests[static_cast<std::size_t>(i)].Get();
        if (chest == nullptr) {
            continue;
        }
        if (auto* image = chest->gameObject().GetComponent<eng::Image>()) {
            image->color = kChestClosed;
        }
        if (eng::Transform* label = chest->transform().Find("Label")) {
            if (auto* text = label->gameObject().GetComponent<eng::Text>()) {
                // Clears the amount that ShowGift wrote here during an earlier visit.
                text->text.clear();
            }
        }
        if (eng::Transform* icon = chest->transform().Find("Icon")) {
            icon->gameObject().SetActive(false);
        }
    }
    Show(getKeysButton, false);
    Show(noThanksButton, false);
    Show(nextButton, false);
    SetScale(ObjectOf(chooseAGift), 1.0f);
    FillKeySlots(HeldKeys());
    StartRoutine(Attract());
    if (auto* sound = Sounds()) {
        sound->PlayGiftRoomOpen();
    }
    // Input stays paused while the room is open; OnTransitionOut starts it again.
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

void ChestsLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// Chooses the ball this visit can win and shows it as the best prize. With no unopened ball the id
// is -1, the common prize picture takes its place, and the visit gives currency for its super
// prize instead. Exactly one of the two pictures is requested visible.
void ChestsLayout::SetupBestPrize()
{
    const Skins::BallsData* balls = Balls();
    const Skins::BallData* next = balls != nullptr ? balls->GetNextUnopendBall() : nullptr;
    m_ballToUnlock = next != nullptr ? static_cast<int>(next->ballType) : -1;
    Show(bestPrizeIcon, m_ballToUnlock >= 0);
    Show(commonPrize, m_ballToUnlock < 0);
}

// Sets the slots without animation: with 2 keys held, the first two show a key and the rest just
// the silhouette. Keys are hidden by scale, not deactivated, so RefillKeys can grow them back.
void ChestsLayout::FillKeySlots(int filled)
{
    for (int i = 0; i < kKeySlots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        SetScale(ObjectOf(keySilhouettes[slot]), 1.0f);
        SetScale(ObjectOf(keys[slot]), i < filled ? 1.0f : 0.0f);
    }
}

eng::Routine ChestsLayout::Attract()
{
    // Each chest in turn bounces once, 0.3 s apart, inviting a tap.
    for (int i = 0; i < kChests; ++i) {
        const eng::Handle<eng::SceneObject> chest = ObjectOf(chests[static_cast<std::size_t>(i)]);
        if (eng::SceneObject* o = chest.Get()) {
            eng::TweenManager::Main()
                .To([] { return 0.0f; },
                    [chest](float t) { SetScale(chest, 1.0f + 0.08f * std::sin(t * 3.14159265f)); }, 1.0f,
                    0.3f)
                .SetLink(o->Id());
        }
        co_await eng::WaitSeconds(0.3f);
    }
}

// Handles a tap on one chest. The order is the rule to keep: check for a key, take the gift, spend
// the key, store the gift, pay it, then show it. A chest whose gift is already stored is refused,
// which stops a second tap from spending another key on it.
void ChestsLayout::TryOpenChest(int index)
{
    if (m_closing || !m_visit || index < 0 || index >= kChests || m_gifts[static_cast<std::size_t>(index)]) {
        return;
    }
    ChestKeysData* record = Record();
    if (record == nullptr || record->ChestKeysCount() <= 0) {
        // Nothing is spent: the chest asks for a key.
        if (auto* sound = Sounds()) {
            sound->PlayGiftLocked();
        }
        const eng::Handle<eng::SceneObject> chest = ObjectOf(chests[static_cast<std::size_t>(index)]);
        if (eng::SceneObject* o = chest.Get()) {
            eng::TweenManager::Main()
                .To([] { return 0.0f; },
                    [chest](float t) {
                        if (eng::SceneObject* c = chest.Get()) {
                            // The factor is six pi, so the chest makes three full swings of 6
                            // degrees within 0.4 seconds and ends upright.
                            c->transform().SetLocalEulerAngles(
                                {0.0f, 0.0f, 6.0f * std::sin(t * 18.8495559f)});
                        }
                    },
                    1.0f, 0.4f)
                .SetLink(o->Id());
        }
        return;
    }
    // Taken before the key is spent, so a visit with no gifts left costs nothing.
    const std::optional<ChestRoomVisit::Gift> gift = m_visit->OpenChest();
    if (!gift) {
        return;
    }
    --m_chestsCount;
    // The new count is also the index of the slot to empty: going from 3 keys to 2 clears slot 2.
    // The clamp in the animation covers a held count larger than the row of slots.
    const int held = record->ChestKeysCount() - 1;
    record->SetChestKeysCount(held);
    // The last filled slot empties.
    ScaleTo(ObjectOf(keys[static_cast<std::size_t>(std::clamp(held, 0, kKeySlots - 1))]), 0.0f, 0.3f);
    m_gifts[static_cast<std::size_t>(index)] = gift;
    // Granted at once, before any animation.
    Grant(*gift);
    ShowGift(index, *gift);
    if (auto* sound = Sounds()) {
        sound->PlayGiftOpen();
    }
    // Keeps a second HideKeysThen from starting while the closing buttons are already on their
    // way.
    if (m_buttonsShowing) {
        return;
    }
    // Checked before the key count, because the last chest may also use the last key. More keys
    // would then be useless, so just the next button appears.
    if (m_chestsCount == 0) {
        m_buttonsShowing = true;
        StartRoutine(HideKeysThen(false));
    } else if (held == 0) {
        m_buttonsShowing = true;
        StartRoutine(HideKeysThen(true));
    }
}

// Pays a ball by its id and anything else as coins: gemsAmount goes out as a Coins reward. The
// amounts were rounded up when generated, so the cast to a whole number loses nothing.
void ChestsLayout::Grant(const ChestRoomVisit::Gift& gift)
{
    const ChestKeysData* record = Record();
    if (record == nullptr || !record->pay) {
        eng::LogWarning("events", "ChestsLayout: no reward applier; the gift is not granted");
        return;
    }
    if (gift.giftType == ChestRoomVisit::GiftType::GIFT_BALL) {
        record->pay({{Offers::OfferRewardType::Ball, std::to_string(gift.ballType)}}, kSource,
                    Analytics::SoftIncomeType::INCOME_GIFTS_ROOM);
        return;
    }
    record->pay({{Offers::OfferRewardType::Coins, std::to_string(static_cast<long long>(gift.gemsAmount))}},
                kSource, Analytics::SoftIncomeType::INCOME_GIFTS_ROOM);
}

// Changes pictures only; the payment has already been made. A super prize turns the chest gold,
// and a ball gets no caption because it has no amount.
void ChestsLayout::ShowGift(int index, const ChestRoomVisit::Gift& gift)
{
    eng::Button* chest = chests[static_cast<std::size_t>(index)].Get();
    if (chest == nullptr) {
        return;
    }
    if (auto* image = chest->gameObject().GetComponent<eng::Image>()) {
        image->color = gift.superPrize ? Look::kGold : kChestOpened;
    }
    const bool ball = gift.giftType == ChestRoomVisit::GiftType::GIFT_BALL;
    if (eng::Transform* iconTransform = chest->transform().Find("Icon")) {
        eng::SceneObject* icon = &iconTransform->gameObject();
        icon->SetActive(true);
        if (auto* picture = icon->GetComponent<eng::Image>()) {
            picture->sprite = ball ? ScreenBuilder::CircleSprite() : ScreenBuilder::CoinSprite();
            picture->color = ball ? Look::kBlue : eng::Color::White();
        }
    }
    if (eng::Transform* captionTransform = chest->transform().Find("Label")) {
        eng::SceneObject* caption = &captionTransform->gameObject();
        if (auto* label = caption->GetComponent<eng::Text>()) {
            label->text =
                ball ? std::string() : "+" + std::to_string(static_cast<long long>(gift.gemsAmount));
            label->color = Look::kText;
            auto& rect = eng::RectTransform::Ensure(*caption);
            // Keeps the amount in the lower 42% of the chest, clear of the picture above it.
            rect.anchorMin = {0.0f, 0.0f};
            rect.anchorMax = {1.0f, 0.42f};
        }
    }
}

// Clears the key row and brings in the buttons that end the run of keys. With getKeys false it
// shows the next button alone and finishes without waiting. Otherwise it waits for the first slot
// to vanish and then offers the refill and the way out.
eng::Routine ChestsLayout::HideKeysThen(bool getKeys)
{
    // The silhouettes shrink away one after another, 0.3 s apart.
    for (int i = 0; i < kKeySlots; ++i) {
        ScaleTo(ObjectOf(keySilhouettes[static_cast<std::size_t>(i)]), 0.0f, 0.6f,
                0.3f * static_cast<float>(i));
    }
    ScaleTo(ObjectOf(chooseAGift), 0.0f, 0.4f);
    if (!getKeys) {
        const eng::Handle<eng::SceneObject> next = ObjectOf(nextButton);
        // Scaled to zero before it is activated, so the button does not flash at full size ahead
        // of its growth.
        SetScale(next, 0.0f);
        Show(nextButton, true);
        ScaleTo(next, 1.0f, 0.3f, 0.5f);
        co_return;
    }
    co_await eng::WaitSeconds(0.6f);
    const eng::Handle<eng::SceneObject> getKeysObject = ObjectOf(getKeysButton);
    const eng::Handle<eng::SceneObject> noThanks = ObjectOf(noThanksButton);
    SetScale(getKeysObject, 0.0f);
    SetScale(noThanks, 0.0f);
    Show(getKeysButton, true);
    Show(noThanksButton, true);
    // Growth starts after 0.5 seconds and lasts 0.3, so this button is complete at 0.8; no-thanks
    // starts at 2.8.
    ScaleTo(getKeysObject, 1.0f, 0.3f, 0.5f);
    // No-thanks comes in two seconds after the get-keys button.
    ScaleTo(noThanks, 1.0f, 0.3f, 2.8f);
}

// Starts the advertisement if the refill is on offer and closed chests remain. The keys are not
// touched here: RefillKeys runs from the completed view, through a handle because the screen may
// be gone by then.
void ChestsLayout::OnGetKeysClick()
{
    if (m_closing || !m_buttonsShowing || m_chestsCount == 0) {
        return;
    }
    if (auto* sound = Sounds()) {
        sound->PlayClick();
    }
    eng::Handle<ChestsLayout> self = this;
    if (MainMenu::RewardedVideoButton* getKeys = getKeysButton.Get()) {
        getKeys->ShowRewarded([self] {
            if (ChestsLayout* layout = self.Get()) {
                layout->RefillKeys();
            }
        });
    }
}

// Checks the state again, since the room may have begun to close while the advertisement played.
void ChestsLayout::RefillKeys()
{
    ChestKeysData* record = Record();
    if (m_closing || record == nullptr || m_chestsCount == 0) {
        return;
    }
    // Sets the count to a full row instead of adding to what is held, so a repeated call cannot
    // pile keys up.
    record->SetChestKeysCount(kKeySlots);
    Show(noThanksButton, false);
    Show(getKeysButton, false);
    ScaleTo(ObjectOf(chooseAGift), 1.0f, 0.4f);
    for (int i = 0; i < kKeySlots; ++i) {
        // Both must grow back: HideKeysThen shrank the silhouettes, and spending shrank the keys
        // inside them.
        ScaleTo(ObjectOf(keySilhouettes[static_cast<std::size_t>(i)]), 1.0f, 0.3f);
        ScaleTo(ObjectOf(keys[static_cast<std::size_t>(i)]), 1.0f, 0.3f);
    }
    // Lets the next shortage bring the buttons in again. Until then OnNoThanksClick ignores taps,
    // including one on a button that is still being hidden.
    m_buttonsShowing = false;
}

// Leaves the room by either exit button, and only once an exit is on offer. m_closing is set first
// so that a second tap cannot pass over another ball or count the visit twice.
void ChestsLayout::OnNoThanksClick()
{
    if (m_closing || !m_buttonsShowing) {
        return;
    }
    m_closing = true;
    // Leaving without the ball passes it over: the best prize moves on.
    if (m_visit && m_visit->ShouldSkipBallOnLeave()) {
        if (Skins::BallsData* balls = Balls()) {
            balls->SkipUnopenedBall();
        }
    }
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    if (auto* sound = Sounds()) {
        sound->PlayClick();
    }
    if (ChestKeysData* record = Record()) {
        // Counts finished visits, not chests. The next visit receives the new number and uses it
        // to choose its early prize list in GenerateGemsGift.
        record->SetChestsSeen(record->ChestsSeen() + 1);
    }
}

}  // namespace Game::Data
