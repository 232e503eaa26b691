/*
 * Builds the room's screens in code and runs them: currency bar, stash strip, plant fact popup,
 * room list and the tab page that brings the room up. The Create functions build the objects and
 * keep handles to them; click subscriptions come later, in Start or LayoutInit, and are dropped in
 * OnDestroy. Taps go to RoomEntry, which shows the room or the list, while RoomSceneManager
 * supplies the current room, its plants and its camera. Fades, hints and tooltips are float timers
 * advanced in Update. RoomMenuLayout::Create has to run before CreateOverlays, which looks the bar
 * up in the container.
 */
#include "game/rooms/RoomScreens.h"

#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomsAnalytics.h"
#include "game/rooms/RoomsData.h"

#include "game/analytics/RoomStateEvent.h"

#include "game/core/DataModule.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/HardShopLayout.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/GreenhouseMessageBox.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/PlantTypes.h"

#include "eng/core/Time.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::Rooms {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

// Subscribes a member function to a button and returns the subscription id for Unclick. An id of 0
// stands for "not subscribed", which is also what a missing button gives, so callers can store the
// result without checking it.
template <class T>
std::uint64_t OnClick(const eng::Handle<eng::Button>& button, T* owner, void (T::*handler)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return 0;
    }
    // The lambda holds a handle and not the raw pointer, so a click that arrives after the owner
    // is destroyed finds nothing and does nothing.
    eng::Handle<T> self = owner;
    return b->onClick().Subscribe([self, handler] {
        if (T* o = self.Get()) {
            (o->*handler)();
        }
    });
}

// Counterpart of OnClick. It clears the id whether or not the button still exists, so a second
// call does nothing and the same member can take a new subscription, as LayoutInit relies on.
void Unclick(const eng::Handle<eng::Button>& button, std::uint64_t& id)
{
    if (eng::Button* b = button.Get(); b != nullptr && id != 0) {
        b->onClick().Unsubscribe(id);
    }
    id = 0;
}

// A white, outlined number for the top bar. The preferred size is fixed, so the row keeps its
// layout when the amount gains or loses digits. The starting "0" stays until Update sees an amount
// that differs from the last one shown.
eng::Text& CounterText(eng::SceneObject& parent, std::string name)
{
    eng::Text& text = ScreenBuilder::Text(parent, std::move(name), "0", 56, true);
    text.color = eng::Color::White();
    text.outlineColor = Look::kText;
    text.outlineWidth = 4.0f;
    ScreenBuilder::SetPreferredSize(text.gameObject(), {200.0f, 110.0f});
    return text;
}

}  // namespace

// ------------------------------------------------------------------ top bar

RoomMenuLayout& RoomMenuLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName), false);
    root.SetActive(true);
    auto& layout = root.AddComponent<RoomMenuLayout>();
    // Under the bar, so its buttons stay bright while the room is dimmed.
    eng::Image& fade =
        ScreenBuilder::Block(root, "TutorialFade", {1080.0f, 1920.0f}, eng::Color(0.0f, 0.0f, 0.0f, 0.0f));
    eng::RectTransform::Ensure(fade.gameObject()).StretchToParent();
    // Inactive and fully transparent at first; ShowTutorialFade turns it on and Update raises its
    // alpha.
    fade.gameObject().SetActive(false);
    layout.tutorialFade = &fade;
    eng::SceneObject& top = ScreenBuilder::EdgeStrip(root, "TopBar", true, 150.0f);
    layout.homeButton =
        &ScreenBuilder::IconButton(top, "HomeButton", "\xE2\x8C\x82", ButtonStyle::Main, 130.0f);
    layout.roomListButton =
        &ScreenBuilder::IconButton(top, "RoomListButton", "\xE2\x98\xB0", ButtonStyle::Second, 130.0f);
    ScreenBuilder::Spacer(top);
    eng::SceneObject& coins = ScreenBuilder::Row(top, "SoftCurrency", 12.0f, 120.0f);
    ScreenBuilder::Coin(coins, "CoinIcon", 88.0f);
    layout.coinsText = &CounterText(coins, "CoinsText");
    eng::SceneObject& gems = ScreenBuilder::Row(top, "HardCurrency", 12.0f, 120.0f);
    ScreenBuilder::Block(gems, "GemIcon", {72.0f, 72.0f}, Look::kBlue);
    layout.gemsText = &CounterText(gems, "GemsText");
    return layout;
}

void RoomMenuLayout::CreateOverlays(eng::SceneObject& container)
{
    // The search includes inactive objects. Without a bar there is nobody to hold the message
    // handles, so nothing is built, the shops included.
    auto* bar = container.GetComponentInChildren<RoomMenuLayout>(true);
    if (bar == nullptr) {
        return;
    }
    // The shops a short purchase opens, over the room's other screens.
    Greenhouse::Menu::HardShopLayout::Create(container);
    Greenhouse::Menu::CurrencyExchangeLayout::Create(container);
    // The notice, over the shops too, so it reads while one opens.
    eng::SceneObject& notices = ScreenBuilder::Screen(container, "RoomMessage", false);
    notices.SetActive(true);
    eng::Image& box = ScreenBuilder::Block(notices, "MessageBox", {900.0f, 110.0f}, Look::kPanel);
    // The notice is only for reading: with raycasts off here and on its text, taps reach whatever
    // lies beneath it.
    box.raycastTarget = false;
    auto& boxRect = eng::RectTransform::Ensure(box.gameObject());
    // Anchored and pivoted at the top centre, so the box hangs 190 units below the top edge, clear
    // of the 150 unit bar, whatever the screen height.
    boxRect.anchorMin = boxRect.anchorMax = {0.5f, 1.0f};
    boxRect.pivot = {0.5f, 1.0f};
    boxRect.anchoredPosition = {0.0f, -190.0f};
    eng::Text& message = ScreenBuilder::Label(box.gameObject(), "MessageText", "plant_shop_label_no_coins",
                                              Look::kBodySize, true);
    message.color = eng::Color::FromHex(0xE8483B);
    message.raycastTarget = false;
    eng::RectTransform::Ensure(message.gameObject()).StretchToParent();
    box.gameObject().SetActive(false);
    bar->messageBox = &box.gameObject();
    bar->messageText = &message;
}

void RoomMenuLayout::Start()
{
    // The parent is the container given to Create, and CreateOverlays puts the shops in that same
    // container under these layout names. The controller registers them by name, so the overlays
    // should be in place before Start runs.
    if (eng::Transform* container = transform().parent()) {
        m_shops = std::make_shared<Core::Menu::MenuLayoutController>();
        m_shops->ControllerInit();
        m_shops->CreateLayout<Core::Menu::BaseLayout>(*container,
                                                      Greenhouse::Menu::HardShopLayout::kLayoutName);
        m_shops->CreateLayout<Core::Menu::BaseLayout>(*container,
                                                      Greenhouse::Menu::CurrencyExchangeLayout::kLayoutName);
    }
    m_click = OnClick(homeButton, this, &RoomMenuLayout::HomeClicked);
    m_listClick = OnClick(roomListButton, this, &RoomMenuLayout::RoomListClicked);
}

void RoomMenuLayout::OnDestroy()
{
    Unclick(homeButton, m_click);
    Unclick(roomListButton, m_listClick);
    // Start makes the controller only when there is a parent, so it may be null here.
    // ControllerDestroy runs before the pointer is released.
    if (m_shops) {
        m_shops->ControllerDestroy();
        m_shops.reset();
    }
}

// Shows the notice with the given localization key. A call while a notice is up swaps the text and
// starts the full kMessageSeconds again, so messages replace one another and do not queue.
void RoomMenuLayout::ShowMessage(std::string_view key)
{
    eng::SceneObject* box = messageBox.Get();
    eng::Text* text = messageText.Get();
    if (box == nullptr || text == nullptr) {
        return;
    }
    if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
        localized->SetKey(std::string(key));
    }
    box->SetActive(true);
    m_messageLeft = kMessageSeconds;
}

bool RoomMenuLayout::IsMessageShown() const
{
    const eng::SceneObject* box = messageBox.Get();
    return box != nullptr && box->activeSelf();
}

// Starts the dimming from zero opacity even if the fade is already visible. Only the ramp's ends
// and its clock are set here; Update does the blending.
void RoomMenuLayout::ShowTutorialFade()
{
    eng::Image* fade = tutorialFade.Get();
    if (fade == nullptr) {
        return;
    }
    fade->gameObject().SetActive(true);
    SetFadeOpacity(0.0f);
    m_fadeFrom = 0.0f;
    m_fadeTo = kTutorialFadeOpacity;
    m_fadeTime = 0.0f;
}

// Fades out from the opacity reached so far, so hiding halfway through the fade-in causes no jump.
// The way down still takes the full kTutorialFadeSeconds, however faint the fade was. The object
// stays active until Update finishes the ramp.
void RoomMenuLayout::HideTutorialFade()
{
    if (!IsTutorialFadeShown()) {
        return;
    }
    m_fadeFrom = TutorialFadeOpacity();
    m_fadeTo = 0.0f;
    m_fadeTime = 0.0f;
}

// Stays true during the fade-out too, because the object is switched off only when the opacity has
// reached zero.
bool RoomMenuLayout::IsTutorialFadeShown() const
{
    const eng::Image* fade = tutorialFade.Get();
    return fade != nullptr && fade->gameObject().activeSelf();
}

float RoomMenuLayout::TutorialFadeOpacity() const
{
    const eng::Image* fade = tutorialFade.Get();
    return fade != nullptr && fade->gameObject().activeSelf() ? fade->color.a : 0.0f;
}

void RoomMenuLayout::SetFadeOpacity(float opacity)
{
    if (eng::Image* fade = tutorialFade.Get()) {
        fade->color.a = opacity;
    }
}

void RoomMenuLayout::Update()
{
    // A negative m_fadeTime means no fade is running. Unscaled time keeps the fade going when the
    // game's time scale is changed.
    if (m_fadeTime >= 0.0f) {
        m_fadeTime += eng::Time::unscaledDeltaTime;
        // Capped at 1 so a long frame can't overshoot the target. Halfway through a fade-in t is
        // 0.5 and the opacity is half of kTutorialFadeOpacity.
        const float t = std::min(m_fadeTime / kTutorialFadeSeconds, 1.0f);
        SetFadeOpacity(m_fadeFrom + (m_fadeTo - m_fadeFrom) * t);
        if (t >= 1.0f) {
            m_fadeTime = -1.0f;
            // Only a fade that ended at zero switches the object off; after a fade-in it has to
            // stay active to keep the room dimmed.
            if (m_fadeTo <= 0.0f) {
                if (eng::Image* fade = tutorialFade.Get()) {
                    fade->gameObject().SetActive(false);
                }
            }
        }
    }
    // Counts down in unscaled time and hides the box once, on the frame the time runs out. At zero
    // or below the block is skipped.
    if (m_messageLeft > 0.0f) {
        m_messageLeft -= eng::Time::unscaledDeltaTime;
        if (m_messageLeft <= 0.0f) {
            if (eng::SceneObject* box = messageBox.Get()) {
                box->SetActive(false);
            }
        }
    }
    const Data::DataModule* data = Core::Modules::DataModule();
    // Without player data the counters keep their last text. The timers above have already run, so
    // they don't depend on the data being there.
    if (data == nullptr) {
        return;
    }
    const Data::PlayerData& profile = data->PlayerData();
    // Texts change only when the amounts do, so a still frame allocates nothing.
    if (profile.SoftCurrency() != m_shownCoins) {
        m_shownCoins = profile.SoftCurrency();
        if (eng::Text* text = coinsText.Get()) {
            // Coins can be fractional and are rounded down for display, so 12.7 reads as 12 and
            // the bar doesn't promise a coin the player lacks. The comparison uses the exact
            // amount, so going from 12.2 to 12.7 writes "12" again.
            text->text = std::to_string(static_cast<long long>(std::floor(m_shownCoins)));
        }
    }
    if (profile.HardCurrency() != m_shownGems) {
        m_shownGems = profile.HardCurrency();
        if (eng::Text* text = gemsText.Get()) {
            text->text = std::to_string(m_shownGems);
        }
    }
}

void RoomMenuLayout::HomeClicked()
{
    if (RoomEntry* entry = RoomEntry::Find()) {
        entry->ShowRoom(false);
    }
}

void RoomMenuLayout::RoomListClicked()
{
    RoomEntry* entry = RoomEntry::Find();
    if (entry == nullptr) {
        return;
    }
    // A room list the tab bar still keeps locked says so here, and the room stays.
    const Merge::NavigationLayout* navigation = RoomEntry::Navigation();
    // With no tab bar there is no lock to respect, so a null navigation falls through and the list
    // opens.
    if (navigation != nullptr && !navigation->IsCollectionUnlocked()) {
        ShowMessage("collection_unlock_tooltip");
        return;
    }
    entry->ShowRoomList();
}

// ------------------------------------------------------------------ stash strip

RoomStashLayout& RoomStashLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName), false);
    root.SetActive(true);
    auto& layout = root.AddComponent<RoomStashLayout>();
    eng::SceneObject& strip = ScreenBuilder::EdgeStrip(root, "Strip", false, 200.0f);
    ScreenBuilder::Block(strip, "BackgroundImage", {980.0f, 200.0f}, eng::Color(1.0f, 1.0f, 1.0f, 0.55f))
        .raycastTarget = false;
    // The strip starts hidden; StashCheck turns it on once there is something in the stash. The
    // root stays active so that Update can run meanwhile.
    strip.SetActive(false);
    layout.strip = &strip;
    eng::Image& tooltip = ScreenBuilder::Block(root, "LockedTooltip", {560.0f, 120.0f}, Look::kPanel);
    tooltip.raycastTarget = false;
    auto& tooltipRect = eng::RectTransform::Ensure(tooltip.gameObject());
    // Pivot at the bottom centre: the tooltip grows upwards from its anchor point when its scale
    // goes from 0 to 1.
    tooltipRect.pivot = {0.5f, 0.0f};
    eng::Text& tooltipText =
        ScreenBuilder::Label(tooltip.gameObject(), "TooltipText", "room_locked_plant_tooltip", 34, false);
    tooltipText.raycastTarget = false;
    eng::RectTransform::Ensure(tooltipText.gameObject()).StretchToParent();
    tooltip.gameObject().SetActive(false);
    layout.lockedTooltip = &tooltip.gameObject();
    // Created last, so the finger lies over both the strip and the tooltip.
    eng::Text& hand = ScreenBuilder::Finger(root, "HintFinger", 130);
    hand.gameObject().SetActive(false);
    layout.finger = &hand;
    return layout;
}

void RoomStashLayout::OnDestroy()
{
    // Gives the tab bar back if the tutorial still held it; otherwise the bar would stay locked
    // after this layout is gone. Does nothing when no hold is in force.
    HoldTabBar(false);
}

// The hint needs both ends of a drag: a plant that can be placed and a free place, in a room that
// is on screen with the strip showing. IsActive is false while Show(false) is in force, so a
// hidden strip also rules the hint out.
bool RoomStashLayout::IsFlowerTutorialCanBeShowed() const
{
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    return manager != nullptr && manager->IsShown() && IsActive() && manager->HasPlaceablePlant() &&
           manager->GetAnyNotTakenPlace() != nullptr;
}

bool RoomStashLayout::IsHintShown() const
{
    const eng::Text* f = finger.Get();
    return f != nullptr && f->gameObject().activeSelf();
}

// Decides afresh whether the drag hint should run, and starts, keeps or stops it accordingly. It
// is safe to call repeatedly: Update calls it once for each pending check, with no finger on the
// screen.
void RoomStashLayout::TryStartTutorial()
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    const Data::RoomData* room = manager != nullptr ? manager->CurrentRoomData() : nullptr;
    if (room == nullptr) {
        return;
    }
    // The first-plant case is "room1" with exactly one plant in the room's data. It holds the tab
    // bar and highlights a single place; the config flag alone gives the looser hint, which
    // highlights every empty place.
    const bool firstPlant = manager->RoomId == "room1" && room->GetPlantsInRoom().size() == 1;
    const bool wanted = firstPlant || Config::LumenoConfig::Current().shouldShowSecondFlowerTutorRoom;
    if (!wanted || !IsFlowerTutorialCanBeShowed()) {
        StopHint();
        HoldTabBar(false);
        return;
    }
    // The hint starts at the first unlocked plant in stash order, since a locked one can't be
    // dragged.
    RoomPlant* from = nullptr;
    for (RoomPlant* plant : manager->StashPlants()) {
        if (!plant->IsLocked()) {
            from = plant;
            break;
        }
    }
    RoomPlantPlace* to = manager->GetAnyNotTakenPlace();
    if (from == nullptr || to == nullptr) {
        StopHint();
        HoldTabBar(false);
        return;
    }
    if (firstPlant) {
        HoldTabBar(true);
        manager->HighlightSpecificPlace(*to);
    } else {
        manager->HighlightEmptyPlaces();
    }
    // The same plant and place are already being shown, so the animation goes on from its current
    // phase. Without this, each StashCheck would throw the finger back to its start.
    if (m_hint != HintPhase::Off && m_hintFrom.Get() == from && m_hintTo.Get() == to) {
        return;
    }
    m_hintFrom = from;
    m_hintTo = to;
    m_hint = HintPhase::AtStart;
    m_hintTime = 0.0f;
    if (eng::Text* f = finger.Get()) {
        f->gameObject().SetActive(true);
    }
    // A step of zero time puts the finger at the plant at once, so it isn't drawn for a frame
    // where the last hint left it.
    StepHint(0.0f);
}

// Ends the animation and forgets both ends, so the next TryStartTutorial begins from the start
// even for the same pair. The tab bar hold is separate and stays as it is, which lets a press hide
// the finger without unlocking the tabs.
void RoomStashLayout::StopHint()
{
    m_hint = HintPhase::Off;
    m_hintFrom.Reset();
    m_hintTo.Reset();
    if (eng::Text* f = finger.Get()) {
        f->gameObject().SetActive(false);
    }
}

// Runs the finger through a loop: wait at the plant, move to the place, wait there, start again.
// The positions are read at every step, so the finger follows a plant or place that moves, and the
// hint stops if either one is destroyed.
void RoomStashLayout::StepHint(float dt)
{
    const RoomPlant* from = m_hintFrom.Get();
    const RoomPlantPlace* to = m_hintTo.Get();
    if (from == nullptr || to == nullptr) {
        StopHint();
        return;
    }
    // The finger starts half a unit above the plant's foot.
    const glm::vec3 start = from->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f);
    const glm::vec3 end = to->transform().position();
    m_hintTime += dt;
    switch (m_hint) {
        case HintPhase::Off:
            return;
        case HintPhase::AtStart:
            PlaceFinger(start, false);
            if (m_hintTime >= kHintStartSeconds) {
                m_hint = HintPhase::Moving;
                m_hintTime = 0.0f;
            }
            return;
        case HintPhase::Moving: {
            // The move takes one second, so m_hintTime doubles as the fraction of the way: at 0.25
            // the finger is a quarter of the distance along.
            const float t = std::clamp(m_hintTime, 0.0f, 1.0f);
            PlaceFinger(start + (end - start) * t, true);
            if (m_hintTime >= 1.0f) {
                m_hint = HintPhase::AtEnd;
                m_hintTime = 0.0f;
            }
            return;
        }
        case HintPhase::AtEnd:
            PlaceFinger(end, false);
            if (m_hintTime >= kHintEndSeconds) {
                m_hint = HintPhase::AtStart;
                m_hintTime = 0.0f;
            }
            return;
    }
}

// Puts the finger over a world position. The viewport point is given in fractions of the view, so
// it can be used directly as the anchor: a point in the middle, at 0.5 and 0.5, lands in the
// centre of the parent at any resolution.
void RoomStashLayout::PlaceFinger(const glm::vec3& world, bool pressed)
{
    eng::Text* f = finger.Get();
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    if (f == nullptr || camera == nullptr) {
        return;
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    auto& rect = eng::RectTransform::Ensure(f->gameObject());
    rect.anchorMin = rect.anchorMax = {viewport.x, viewport.y};
    rect.anchoredPosition = {0.0f, 0.0f};
    // Pressed while it drags.
    f->transform().SetLocalScale(glm::vec3(pressed ? 0.85f : 1.0f));
}

// Passes on only changes, so repeated checks take or release the Tutor lock once. The lock has its
// own kind, TabBarLock::Tutor, and this layout touches no other.
void RoomStashLayout::HoldTabBar(bool held)
{
    if (m_tabBarHeld == held) {
        return;
    }
    m_tabBarHeld = held;
    if (auto* navigation = eng::World::Main().FindObjectOfType<Merge::NavigationLayout>(true)) {
        navigation->HoldLock(Merge::TabBarLock::Tutor, held);
    }
}

void RoomStashLayout::Update()
{
    const auto touches = eng::TouchFeed::Main().touches();
    // Only the first touch counts; further fingers change nothing here.
    const bool pressed = !touches.empty() && touches.front().phase == eng::TouchPhase::Began;
    const bool released = !touches.empty() && (touches.front().phase == eng::TouchPhase::Ended ||
                                               touches.front().phase == eng::TouchPhase::Canceled);
    // A press hides the drag hint; it is looked at again after the release.
    if (pressed) {
        StopHint();
    } else if (released) {
        // Only noted here. The check waits for a frame with no touches, by which time the released
        // plant may have been placed and the hint may no longer be wanted.
        m_checkPending = true;
    } else if (!touches.empty()) {
        // Held down: nothing starts under the finger.
    } else if (m_checkPending) {
        m_checkPending = false;
        TryStartTutorial();
    } else if (m_hint != HintPhase::Off) {
        // The hint uses scaled time while the tooltip below uses unscaled time, so stopping the
        // game's clock freezes the finger but not the tooltip.
        StepHint(eng::Time::deltaTime);
    }
    // A negative time means no tooltip. Otherwise the one clock covers growing, holding and
    // shrinking, in that order.
    if (m_tooltipTime < 0.0f) {
        return;
    }
    const float shrinkAt = kTooltipGrowSeconds + kTooltipHoldSeconds;
    // A press anywhere shrinks the tooltip away from the scale it has.
    if (pressed && m_tooltipTime < shrinkAt) {
        const float scale = m_tooltipTime < kTooltipGrowSeconds ? m_tooltipTime / kTooltipGrowSeconds : 1.0f;
        // Jumps to the moment in the shrinking phase that has the same scale. A tooltip 40% grown
        // moves to 60% of the way through shrinking, where the scale is again 0.4, so nothing
        // pops. At full size the jump lands exactly on shrinkAt. A press during the shrinking is
        // ignored.
        m_tooltipTime = shrinkAt + (1.0f - scale) * kTooltipGrowSeconds;
    }
    m_tooltipTime += eng::Time::unscaledDeltaTime;
    if (m_tooltipTime >= shrinkAt + kTooltipGrowSeconds) {
        m_tooltipTime = -1.0f;
        if (eng::SceneObject* tooltip = lockedTooltip.Get()) {
            tooltip->SetActive(false);
        }
        return;
    }
    // Scale rises from 0 to 1, stays at 1 until shrinkAt, then falls back to 0 over the same
    // kTooltipGrowSeconds.
    SetTooltipScale(m_tooltipTime < kTooltipGrowSeconds ? m_tooltipTime / kTooltipGrowSeconds
                    : m_tooltipTime < shrinkAt
                        ? 1.0f
                        : (shrinkAt + kTooltipGrowSeconds - m_tooltipTime) / kTooltipGrowSeconds);
}

// Shows the "locked" tooltip over a plant. A call while one is still up, shrinking included, is
// ignored, so the tooltip finishes its run where it is.
void RoomStashLayout::ShowLockedTooltip(const glm::vec3& plantWorldPosition)
{
    eng::SceneObject* tooltip = lockedTooltip.Get();
    RoomSceneManager* manager = RoomSceneManager::Instance();
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    if (tooltip == nullptr || camera == nullptr || IsTooltipShown()) {
        return;
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(plantWorldPosition);
    auto& rect = eng::RectTransform::Ensure(*tooltip);
    // Clamped so a plant near the edge doesn't drag the tooltip off the view with it: a viewport x
    // of 0.05 becomes 0.2. The tooltip then stands 135 units above that point.
    rect.anchorMin =
        rect.anchorMax = {std::clamp(viewport.x, 0.2f, 0.8f), std::clamp(viewport.y, 0.0f, 0.85f)};
    rect.anchoredPosition = {0.0f, 135.0f};
    m_tooltipTime = 0.0f;
    // Set to zero before activation, so the tooltip can't appear at the scale left by its last
    // use.
    SetTooltipScale(0.0f);
    tooltip->SetActive(true);
}

bool RoomStashLayout::IsTooltipShown() const
{
    const eng::SceneObject* tooltip = lockedTooltip.Get();
    return tooltip != nullptr && tooltip->activeSelf();
}

void RoomStashLayout::SetTooltipScale(float scale)
{
    if (eng::SceneObject* tooltip = lockedTooltip.Get()) {
        tooltip->transform().SetLocalScale(glm::vec3(std::clamp(scale, 0.0f, 1.0f)));
    }
}

// Takes the current number of stashed items and asks for a new look at the tutorial, since a
// changed stash can change the hint. The count is kept even while the strip is hidden: with 3
// items and Show(false) in force the strip is off, and Show(true) brings it back from the stored
// 3.
void RoomStashLayout::StashCheck(int items)
{
    m_items = items;
    m_checkPending = true;
    if (eng::SceneObject* s = strip.Get()) {
        s->SetActive(items > 0 && !m_hidden);
    }
}

void RoomStashLayout::Show(bool show)
{
    // m_hidden is the opposite of show, so equality here means nothing changes and the plants
    // aren't touched again.
    if (m_hidden == !show) {
        return;
    }
    m_hidden = !show;
    // Reapplies the stored count now that m_hidden has changed. The plants are scene objects apart
    // from the strip, so the manager has to hide or show them separately.
    StashCheck(m_items);
    if (RoomSceneManager* manager = RoomSceneManager::Instance()) {
        manager->SetStashPlantsVisible(show);
    }
}

bool RoomStashLayout::IsActive() const
{
    const eng::SceneObject* s = strip.Get();
    return s != nullptr && s->activeSelf();
}

// ------------------------------------------------------------------ plant fact

PlantFactPopup& PlantFactPopup::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& popup = root.AddComponent<PlantFactPopup>();
    // The dimmed backdrop closes the popup as the close button does.
    popup.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    // The sunflower keys are placeholders that give both labels a localized text; Show replaces
    // them.
    popup.titleText = &ScreenBuilder::Label(panel, "TitleText", "plant_sunflower", Look::kTitleSize, true);
    eng::Text& fact = ScreenBuilder::Label(panel, "FactText", "plant_sunflower", Look::kBodySize);
    ScreenBuilder::SetPreferredSize(fact.gameObject(), {720.0f, 160.0f});
    fact.alignment = eng::TextAnchor::MiddleCenter;
    popup.factText = &fact;
    popup.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "gallery_button_continue");
    popup.window = &root;
    return popup;
}

void PlantFactPopup::Start()
{
    m_close = OnClick(closeButton, this, &PlantFactPopup::Hide);
    m_background = OnClick(backgroundButton, this, &PlantFactPopup::Hide);
}

void PlantFactPopup::OnDestroy()
{
    Unclick(closeButton, m_close);
    Unclick(backgroundButton, m_background);
}

// Fills in and opens the popup for a plant. Returns false, leaving the popup as it was, when the
// plant has no spot in this room or the spot has no fun fact, so the caller can tell whether
// anything opened.
bool PlantFactPopup::Show(const Data::RoomData& room, const Data::RoomPlantData& plant)
{
    const Config::RoomPlantSpotConfig* spot = room.GetSpotsForPlant(plant);
    if (spot == nullptr || spot->funFactLocalizationKey.empty()) {
        return false;
    }
    const auto setKey = [](const eng::Handle<eng::Text>& text, std::string key) {
        if (eng::Text* t = text.Get()) {
            if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetKey(std::move(key));
            }
        }
    };
    setKey(titleText, Merge::PlantNameKey(spot->plantType));
    setKey(factText, spot->funFactLocalizationKey);
    // Activated after both keys are set, so the previous plant's text isn't shown.
    gameObject().SetActive(true);
    return true;
}

// Only deactivates the object; it and its click subscriptions remain for the next Show.
void PlantFactPopup::Hide()
{
    gameObject().SetActive(false);
}

bool PlantFactPopup::IsShown() const
{
    return gameObject().activeSelf();
}

// ------------------------------------------------------------------ room list

namespace {

// How long a tap on a locked room's block says so.
constexpr float kLockedMessageSeconds = 1.0f;

// The rooms' saved record, or null while there is no data module. Callers look it up each time and
// don't keep the pointer.
Data::RoomsData* RoomsRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Data::RoomsData>(Data::DataModule::Record::RoomsData) : nullptr;
}

// Lower-cases ASCII letters only and leaves other bytes, including those of UTF-8 characters, as
// they are. Fill uses it to form name keys, so "Room1" gives "room_name_room1".
std::string LowerCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Splits a 0xRRGGBB value into channels from 0 to 1, fully opaque. The grey weights favour green,
// as the eye does, and add up to 1, so white stays white. For example 0xBFE3F2 is about 0.75,
// 0.89, 0.95 and becomes a grey of about 0.85.
eng::Color IconColour(std::uint32_t rgb, bool unlocked)
{
    const float r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(rgb & 0xFF) / 255.0f;
    if (unlocked) {
        return {r, g, b, 1.0f};
    }
    // A locked room's picture in greys.
    const float grey = 0.3f * r + 0.59f * g + 0.11f * b;
    return {grey, grey, grey, 1.0f};
}

// The room's picture on its block: its wall over its floor with a piece of
// its furniture, in its colours when open and in greys when locked.
void RoomIcon(eng::SceneObject& row, const std::string& roomId, bool unlocked)
{
    const RoomColours colours = ColoursOf(roomId);
    eng::Image& icon = ScreenBuilder::Block(row, unlocked ? "ActiveIcon" : "InactiveIcon", {130.0f, 104.0f},
                                            IconColour(colours.wall, unlocked));
    // Places a piece by fractions of the icon: with zero sizeDelta the rectangle fills exactly the
    // span between its anchors, and the 10 by 10 size given to Block no longer matters.
    const auto part = [&icon, unlocked](const char* name, std::uint32_t rgb, glm::vec2 min, glm::vec2 max) {
        eng::Image& image =
            ScreenBuilder::Block(icon.gameObject(), name, {10.0f, 10.0f}, IconColour(rgb, unlocked));
        auto& rect = eng::RectTransform::Ensure(image.gameObject());
        rect.anchorMin = min;
        rect.anchorMax = max;
        rect.sizeDelta = {0.0f, 0.0f};
        rect.anchoredPosition = {0.0f, 0.0f};
    };
    part("Floor", colours.floor, {0.0f, 0.0f}, {1.0f, 0.36f});
    // Drawn after the floor and starting at 0.26, below the floor's top edge at 0.36, so the
    // furniture appears to stand on the floor.
    part("Furniture", colours.accent, {0.22f, 0.26f}, {0.78f, 0.56f});
    part("Window", 0xBFE3F2, {0.36f, 0.66f}, {0.64f, 0.9f});
}

}  // namespace

RoomCollectionLayout& RoomCollectionLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<RoomCollectionLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    eng::SceneObject& pages = ScreenBuilder::Row(panel, "Pages", 24.0f, 130.0f);
    layout.mainPageButton =
        &ScreenBuilder::IconButton(pages, "MainPageButton", "\xE2\x8C\x82", ButtonStyle::Main, 120.0f);
    layout.challengePageButton =
        &ScreenBuilder::IconButton(pages, "ChallengePageButton", "\xE2\x98\x85", ButtonStyle::Second, 120.0f);
    layout.eventPageButton =
        &ScreenBuilder::IconButton(pages, "EventPageButton", "\xE2\x9A\x91", ButtonStyle::Second, 120.0f);
    ScreenBuilder::Spacer(pages);
    layout.closeButton =
        &ScreenBuilder::IconButton(pages, "RoomListCloseButton", "\xE2\x9C\x95", ButtonStyle::Quiet, 110.0f);
    // Left empty here; Fill puts in the blocks of whichever page is opened.
    layout.blocks = &ScreenBuilder::Column(panel, "Rooms", 20.0f);
    return layout;
}

// Connects the page buttons and the close button. The old subscriptions are dropped first, so
// running it again doesn't make a single tap count twice.
void RoomCollectionLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    eng::Handle<RoomCollectionLayout> self = this;
    // Makes a click handler for page n: 0 is the main rooms, 1 the challenge rooms, 2 the event
    // page. It holds a handle, so a late click on a destroyed layout is harmless.
    const auto page = [self](int n) {
        return [self, n] {
            if (RoomCollectionLayout* layout = self.Get()) {
                layout->SwitchPage(n);
            }
        };
    };
    Unclick(mainPageButton, m_main);
    Unclick(challengePageButton, m_challenge);
    Unclick(eventPageButton, m_event);
    Unclick(closeButton, m_close);
    if (eng::Button* b = mainPageButton.Get()) {
        m_main = b->onClick().Subscribe(page(0));
    }
    if (eng::Button* b = challengePageButton.Get()) {
        m_challenge = b->onClick().Subscribe(page(1));
    }
    if (eng::Button* b = eventPageButton.Get()) {
        m_event = b->onClick().Subscribe(page(2));
    }
    m_close = OnClick(closeButton, this, &RoomCollectionLayout::Close);
}

void RoomCollectionLayout::OnDestroy()
{
    Unclick(mainPageButton, m_main);
    Unclick(challengePageButton, m_challenge);
    Unclick(eventPageButton, m_event);
    Unclick(closeButton, m_close);
    // The loader is a separate object that may already be gone, hence the handle. If it lives on,
    // its subscription is removed so it doesn't keep calling into a layout that no longer exists.
    if (RoomSceneLoader* loader = m_loader.Get(); loader != nullptr && m_loadSubscription != 0) {
        loader->OnLoadComplete().Unsubscribe(m_loadSubscription);
    }
    m_loadSubscription = 0;
    BaseLayout::OnDestroy();
}

void RoomCollectionLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    // A successful TryLoadRoom leaves m_loading set, so reopening the list is what lets rooms be
    // picked again.
    m_loading = false;
    // SwitchPage ignores the page already open; -1 matches none, so the list is rebuilt with
    // current progress and locks.
    m_page = -1;
    const bool tutor = m_tutorMode;
    // The page of the loaded room opens even in tutor mode.
    m_tutorMode = false;
    SwitchPage(manager != nullptr && manager->IsChallengeRoom ? 1 : 0);
    m_tutorMode = tutor;
    // The refill destroyed any earlier highlight along with its block, so it is put back once the
    // mode is restored.
    PlaceTutorBlock();
    Report(PlatformAnalytics(), Analytics::RoomStateEvent("room_list_opened", ""));
}

// Goes back through the tab bar when this list is its active tab. The tab is read again
// afterwards, because ShowGallery may leave it unchanged.
void RoomCollectionLayout::Close()
{
    Merge::NavigationLayout* navigation = RoomEntry::Navigation();
    if (navigation != nullptr && navigation->ActiveTab() == Merge::Tab::RoomCollection) {
        navigation->ShowGallery();
    }
    if (navigation == nullptr || navigation->ActiveTab() == Merge::Tab::RoomCollection) {
        // No tab bar to go back through, or it refused: the list closes by itself.
        SetActiveStateSync(nullptr, false);
    }
}

// Opens a page from 0 to 2. Other numbers, the page already open and any switch in tutor mode are
// ignored. m_page is set first because Fill and UpdateButtons both read it.
void RoomCollectionLayout::SwitchPage(int page)
{
    if (page < 0 || page > 2 || page == m_page || m_tutorMode) {
        return;
    }
    m_page = page;
    Fill();
    UpdateButtons();
}

void RoomCollectionLayout::UpdateButtons()
{
    const auto mark = [](const eng::Handle<eng::Button>& button, bool on) {
        if (eng::Button* b = button.Get()) {
            b->transform().SetLocalScale(glm::vec3(on ? 1.12f : 1.0f));
        }
    };
    mark(mainPageButton, m_page == 0);
    mark(challengePageButton, m_page == 1);
    mark(eventPageButton, m_page == 2);
}

// Rebuilds the open page from the saved rooms: the old blocks go, then there is one block for each
// room and a closing "coming soon" label. With no column or no record it returns before removing
// anything.
void RoomCollectionLayout::Fill()
{
    eng::SceneObject* column = blocks.Get();
    const Data::RoomsData* rooms = RoomsRecord();
    if (column == nullptr || rooms == nullptr) {
        return;
    }
    // Copied first, since destroying a child changes the list being walked.
    const std::vector<eng::Transform*> old(column->transform().children().begin(),
                                           column->transform().children().end());
    for (eng::Transform* child : old) {
        // Removed at once and not later, because the new blocks can have the same names and
        // PlaceTutorBlock finds its block by name.
        column->world().DestroyImmediate(&child->gameObject());
    }
    // The highlight was a child of one of those blocks and went with it.
    tutorBlock.Reset();
    // A lasting empty list, so the reference below can bind to any of the three choices without
    // copying the rooms. It leaves the event page with only the closing label.
    static const std::vector<Data::RoomData> kNoRooms;
    const std::vector<Data::RoomData>& list =
        m_page == 0 ? rooms->prRooms : (m_page == 1 ? rooms->chRooms : kNoRooms);
    const int open = m_page == 1 ? rooms->LastOpenChRoom() : rooms->LastOpenPrRoom();
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    const std::string shown = manager != nullptr ? manager->RoomId : std::string();
    eng::Handle<RoomCollectionLayout> self = this;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Data::RoomData& room = list[i];
        // open is the index of the last open room, so with open at 2 the first three rooms are
        // unlocked.
        const bool unlocked = static_cast<int>(i) <= open;
        eng::Button& block =
            ScreenBuilder::Button(*column, "RoomBlock_" + room.RoomId(), "",
                                  unlocked ? ButtonStyle::Quiet : ButtonStyle::Second, 760.0f, 150.0f);
        eng::SceneObject& row = ScreenBuilder::Row(block.gameObject(), "Content", 20.0f, 130.0f);
        ScreenBuilder::SetPreferredSize(row, {720.0f, 130.0f});
        RoomIcon(row, room.RoomId(), unlocked);
        eng::Text& name =
            ScreenBuilder::Label(row, "TitleText", "room_name_" + LowerCase(room.RoomId()), 38, true);
        ScreenBuilder::SetPreferredSize(name.gameObject(), {300.0f, 110.0f});
        if (unlocked) {
            // Bought decor against all decor in the room, such as "3/12".
            const std::string progress =
                std::to_string(room.GetBoughtDecorCount()) + "/" + std::to_string(room.GetDecors().size());
            ScreenBuilder::SetPreferredSize(
                ScreenBuilder::Text(row, "ProgressText", progress, 44, true).gameObject(), {150.0f, 110.0f});
        } else {
            eng::Text& locked = ScreenBuilder::Label(row, "RoomLock", "room_list_tooltip_locked", 30);
            ScreenBuilder::SetPreferredSize(locked.gameObject(), {260.0f, 110.0f});
        }
        if (room.RoomId() == shown) {
            ScreenBuilder::Text(row, "Selected", "\xE2\x9C\x93", 56, true).color = Look::kBlue;
        }
        // Copied for the click handler, which runs long after this loop and can't rely on the
        // reference into the saved list. Locked blocks are connected too, so that TryLoadRoom can
        // answer the tap with a message.
        const std::string roomId = room.RoomId();
        block.onClick().Subscribe([self, roomId] {
            if (RoomCollectionLayout* layout = self.Get()) {
                layout->TryLoadRoom(roomId);
            }
        });
    }
    // The page's last entry: more rooms are on their way (all the event page holds).
    eng::Text& soon = ScreenBuilder::Label(*column, "ComingSoonBlock", "shop_label_coming_soon", 40, true);
    soon.color = Look::kGrey;
    ScreenBuilder::SetPreferredSize(soon.gameObject(), {760.0f, 110.0f});
}

// Limits the list to the second main room: page switches stop and TryLoadRoom turns other rooms
// away. If the main page isn't filled yet, no highlight is placed here and OnTransitionIn adds it
// later.
void RoomCollectionLayout::EnableTutorMode()
{
    m_tutorMode = true;
    PlaceTutorBlock();
}

// Marks the second main room's block. It needs tutor mode, the main page and at least two rooms,
// and does nothing if a highlight is already up, so calling it again adds no second one.
void RoomCollectionLayout::PlaceTutorBlock()
{
    if (!m_tutorMode || tutorBlock.Get() != nullptr || m_page != 0) {
        return;
    }
    const Data::RoomsData* rooms = RoomsRecord();
    eng::SceneObject* column = blocks.Get();
    if (rooms == nullptr || column == nullptr || rooms->prRooms.size() < 2) {
        return;
    }
    eng::Transform* second = column->transform().Find("RoomBlock_" + rooms->prRooms[1].RoomId());
    if (second == nullptr) {
        return;
    }
    // A green light over the block and a finger pointing at it; neither takes the tap.
    eng::Image& frame =
        ScreenBuilder::Block(second->gameObject(), "TutorBlock", {780.0f, 160.0f},
                             eng::Color(Look::kGreen.r, Look::kGreen.g, Look::kGreen.b, 0.3f));
    frame.raycastTarget = false;
    auto& frameRect = eng::RectTransform::Ensure(frame.gameObject());
    frameRect.anchorMin = frameRect.anchorMax = {0.5f, 0.5f};
    // Slightly larger than the 760 by 150 block, so the light shows 10 units past each side and 5
    // above and below.
    frameRect.sizeDelta = {780.0f, 160.0f};
    eng::Text& finger = ScreenBuilder::Finger(frame.gameObject(), "TutorFinger", 110);
    auto& fingerRect = eng::RectTransform::Ensure(finger.gameObject());
    fingerRect.anchorMin = fingerRect.anchorMax = {0.78f, 0.0f};
    tutorBlock = &frame.gameObject();
}

// Handles a tap on a room's block. True means the room is shown or on its way; false means the tap
// was turned down and the list stays as it is.
bool RoomCollectionLayout::TryLoadRoom(const std::string& roomId)
{
    const Data::RoomsData* rooms = RoomsRecord();
    RoomEntry* entry = RoomEntry::Find();
    // While a load started from this list is under way, further taps are dropped, so two rooms
    // aren't requested at once.
    if (rooms == nullptr || entry == nullptr || m_loading) {
        return false;
    }
    if (m_tutorMode && (rooms->prRooms.size() < 2 || rooms->prRooms[1].RoomId() != roomId)) {
        return false;
    }
    // The same choice of list and open index as in Fill, so the index found here means the same
    // room and the same lock as on the block.
    const std::vector<Data::RoomData>& list = m_page == 1 ? rooms->chRooms : rooms->prRooms;
    const int open = m_page == 1 ? rooms->LastOpenChRoom() : rooms->LastOpenPrRoom();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&roomId](const Data::RoomData& room) { return room.RoomId() == roomId; });
    // The event page has no list of its own and would fall back to the main rooms here, so it is
    // refused outright.
    if (m_page > 1 || it == list.end()) {
        return false;
    }
    if (static_cast<int>(it - list.begin()) > open) {
        Merge::GreenhouseMessageBox::Show("room_list_tooltip_locked", kLockedMessageSeconds);
        return false;
    }
    RoomSceneLoader* loader = entry->loader.Get();
    if (loader != nullptr && loader->ActiveRoom() == roomId && !loader->IsLoading()) {
        // The room already loaded: only the tab bar switches to it.
        return entry->ShowRoomById(roomId);
    }
    // Subscribed once, at the first load, and kept for later ones; RoomLoaded sorts out which
    // completions matter. The loader is stored so OnDestroy can unsubscribe from the same object.
    if (loader != nullptr && m_loadSubscription == 0) {
        m_loader = loader;
        eng::Handle<RoomCollectionLayout> self = this;
        m_loadSubscription = loader->OnLoadComplete().Subscribe([self](const std::string& loaded) {
            if (RoomCollectionLayout* layout = self.Get()) {
                layout->RoomLoaded(loaded);
            }
        });
    }
    if (eng::SceneObject* overlay = tutorBlock.Get()) {
        overlay->world().Destroy(overlay);
    }
    tutorBlock.Reset();
    m_tutorMode = false;
    // Both are set before the request, so a completion raised during ShowRoomById is already
    // recognised by RoomLoaded. If the request fails they are undone below, and the player can tap
    // again.
    m_loading = true;
    m_loadingRoom = roomId;
    if (!entry->ShowRoomById(roomId)) {
        m_loading = false;
        m_loadingRoom.clear();
        return false;
    }
    return true;
}

// Reports a room opened from the list. The loader also announces loads begun elsewhere, so a name
// other than the awaited one is ignored. Clearing the name first means each request is reported
// once at most.
void RoomCollectionLayout::RoomLoaded(const std::string& roomId)
{
    if (m_loadingRoom.empty() || roomId != m_loadingRoom) {
        return;
    }
    m_loadingRoom.clear();
    Report(PlatformAnalytics(), Analytics::RoomStateEvent("room_opened_other", roomId));
}

// ------------------------------------------------------------------ the room tab

RoomTabPage& RoomTabPage::Create(eng::SceneObject& container)
{
    // Nothing of its own to draw or to catch: the room is drawn over the greenhouse.
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, std::string(RoomMenuLayout::kLayoutName), false);
    return root.AddComponent<RoomTabPage>();
}

// Opening the tab brings the room up. The check skips the call when the room is already showing,
// for instance when it was shown first and the tab followed.
void RoomTabPage::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (RoomEntry* entry = RoomEntry::Find(); entry != nullptr && !entry->IsRoomShown()) {
        entry->ShowRoom(true);
    }
}

}  // namespace Game::Rooms
