/*
 * Builds and runs the greenhouse tab bar, which switches between plant grid, room list, room and
 * shop. A tap passes the gates of its Show method, then SwitchLayout records the active tab,
 * broadcasts which layouts are visible and refreshes the buttons. Lock and highlight states are
 * computed by side-effect-free rules from room, plant and profile data, and recomputed when plants
 * move or the shop is opened or closed elsewhere. Create makes the objects, and LayoutInit must
 * follow to connect clicks and signals. Update drives the locked tooltip and the punch animation.
 */
#include "game/merge/NavigationLayout.h"

#include "game/merge/Greenhouse.h"
#include "game/merge/MergeAnalytics.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/PlantQueue.h"
#include "game/merge/PlantsFromGameplayData.h"

#include "game/analytics/RoomStateEvent.h"
#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/economy/FreeCoins.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/TouchFeed.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Game::Merge {

namespace {

using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;
using Events::LayoutEvents::LayoutEvents;

constexpr std::string_view kNavigationLayout = "NavigationLayout";
constexpr std::string_view kMainLayout = "GreenhouseMainLayout";
constexpr std::string_view kRoomCollectionLayout = "RoomCollectionLayout";
constexpr std::string_view kRoomMenuLayout = "RoomMenuLayout";
constexpr std::string_view kPlantFactPopup = "PlantFactPopup";

const Data::PlayerData* Profile()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// The rooms the greenhouse serves: the rooms' record, else the configuration's list.
std::vector<GreenhouseRoom> ProgressRooms()
{
    if (const IGreenhouseRooms* rooms = RoomsRecord()) {
        return rooms->ProgressRooms();
    }
    if (MergeModule* module = MergeModule::Instance()) {
        return module->Rooms().ProgressRooms();
    }
    return {};
}

// Asks the rooms' record first and the merge module second, the same order as ProgressRooms, so
// the id and the room list come from the same source.
std::string CurrentRoomId()
{
    if (const IGreenhouseRooms* rooms = RoomsRecord()) {
        return rooms->CurrentRoomId();
    }
    if (MergeModule* module = MergeModule::Instance()) {
        return module->Rooms().CurrentRoomId();
    }
    return {};
}

// Points at the board's own list rather than a copy. Null means there is no module or no board
// yet, which UpdateButtonsStates treats as a first room that is not filled.
const std::vector<UserPlantData>* OwnedPlants()
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    return board != nullptr ? &board->Plants().GetUserPlantsData() : nullptr;
}

bool LayoutShown(std::string_view name)
{
    MergeModule* module = MergeModule::Instance();
    return module != nullptr && module->Layouts().IsLayoutActive(name);
}

// The toggle sits on the column, while the clickable button is a child of it. Setting explainsLock
// keeps the button clickable when locked, so that a tap can still show the reason.
NavigationToggleButton& TabButton(eng::SceneObject& bar, std::string name, std::string symbol,
                                  bool explainsLock)
{
    eng::SceneObject& column = ScreenBuilder::Column(bar, name, 6.0f);
    ScreenBuilder::SetPreferredSize(column, {200.0f, 150.0f});
    eng::Button& button =
        ScreenBuilder::IconButton(column, name + "Button", std::move(symbol), ButtonStyle::Second, 104.0f);
    eng::Image& selected = ScreenBuilder::Block(column, "Selected", {56.0f, 12.0f}, Look::kGreen);
    auto& toggle = column.AddComponent<NavigationToggleButton>();
    toggle.button = &button;
    toggle.icon = button.gameObject().GetComponent<eng::Image>();
    toggle.selected = &selected.gameObject();
    toggle.alphaGroup = &column.AddComponent<eng::CanvasGroup>();
    toggle.interactiveWhenLocked = explainsLock;
    toggle.ToggleLock(false, false);
    return toggle;
}

// A small round mark at the top right of a tab (a plant waits, free coins are ready).
eng::SceneObject& Mark(NavigationToggleButton& tab, std::string name, const eng::Color& colour)
{
    eng::SceneObject& mark =
        ScreenBuilder::Block(tab.gameObject(), std::move(name), {34.0f, 34.0f}, colour).gameObject();
    auto& layout = *mark.GetComponent<eng::LayoutElement>();
    // Takes the mark out of the column's flow, so that the anchors below decide its place instead
    // of it being stacked with the button.
    layout.ignoreLayout = true;
    auto& rect = eng::RectTransform::Ensure(mark);
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.sizeDelta = {34.0f, 34.0f};
    rect.anchoredPosition = {42.0f, -16.0f};
    mark.GetComponent<eng::Image>()->sprite = ScreenBuilder::CircleSprite();
    mark.SetActive(false);
    return mark;
}

// An arrow over a tab, pointing at it (tutorial steps).
eng::SceneObject& Arrow(NavigationToggleButton& tab, std::string name)
{
    eng::Text& arrow = ScreenBuilder::Text(tab.gameObject(), std::move(name), "\u25BC", 72, true);
    arrow.color = Look::kGreen;
    arrow.outlineColor = eng::Color::White();
    arrow.outlineWidth = 4.0f;
    if (auto* layout = arrow.gameObject().GetComponent<eng::LayoutElement>()) {
        layout->ignoreLayout = true;
    }
    auto& rect = eng::RectTransform::Ensure(arrow.gameObject());
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.sizeDelta = {100.0f, 100.0f};
    rect.anchoredPosition = {0.0f, 60.0f};
    // Starts hidden, because a visible arrow does more than point: the Show methods read it and
    // refuse other tabs.
    arrow.gameObject().SetActive(false);
    return arrow.gameObject();
}

}  // namespace

// ---------------------------------------------------------------- makers

GreenhousePageMakers& GreenhousePageMakers::Current()
{
    static GreenhousePageMakers makers;
    return makers;
}

// A name is held once. Setting it again replaces the maker in place, so the last registration
// wins.
void GreenhousePageMakers::Set(std::string layoutName, std::function<void(eng::SceneObject& container)> make)
{
    for (auto& [name, maker] : makers) {
        if (name == layoutName) {
            maker = std::move(make);
            return;
        }
    }
    makers.emplace_back(std::move(layoutName), std::move(make));
}

// An entry whose function is empty counts as not found, so a caller may call the result without
// testing it. The pointer refers to the stored maker, which a later Set can change.
const std::function<void(eng::SceneObject& container)>* GreenhousePageMakers::Find(
    std::string_view layoutName) const
{
    for (const auto& [name, maker] : makers) {
        if (name == layoutName && maker) {
            return &maker;
        }
    }
    return nullptr;
}

GreenhouseEmptyPage& GreenhouseEmptyPage::Create(eng::SceneObject& container, std::string name)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::move(name), false);
    // The greenhouse's mint, over the whole window, catching the pointer.
    root.AddComponent<eng::Image>().color = eng::Color(0.874f, 0.953f, 0.894f, 1.0f);
    return root.AddComponent<GreenhouseEmptyPage>();
}

// ----------------------------------------------------------------- rules

TabButtonStates TabBarRules::ButtonStates(Tab tab, int firstRoomPlants, bool firstRoomFilled, int userLevel,
                                          int hardShopShowFromLevel)
{
    TabButtonStates states;
    states.homeActive = tab == Tab::Gallery;
    // The two locks open at different points: the room needs one plant in the first room, the
    // collection needs that room to be filled.
    states.collectionLocked = !firstRoomFilled;
    states.collectionActive = tab == Tab::RoomCollection;
    states.roomLocked = firstRoomPlants <= 0;
    states.roomActive = tab == Tab::Room;
    // The shop opens one level before the configured one. With a setting of 5, level 3 is locked
    // (4 < 5) and level 4 is open (5 < 5 fails).
    states.shopLocked = userLevel + 1 < hardShopShowFromLevel;
    states.shopActive = tab == Tab::HardShop;
    return states;
}

// Tells whether the first room could be completed with what the player has. A spot counts as
// covered when its plant is not in the room but is owned, or can be reached by merging owned
// plants of that type. Plants already in the room are added at the end.
bool TabBarRules::RoomFillCheck(const GreenhouseRoom& room, const std::vector<UserPlantData>& plants)
{
    std::size_t covered = 0;
    for (const RoomPlantSpotConfig& spot : room.spots) {
        const bool inRoom =
            std::any_of(room.plantsInRoom.begin(), room.plantsInRoom.end(), [&spot](const auto& p) {
                return p.plantType == spot.plantType && p.plantStage == spot.plantStage;
            });
        if (inRoom) {
            continue;
        }
        bool owned = false;
        // Rebuilt for each spot, so spots are judged independently of one another. It holds the
        // other stages owned of this type, and is only used when the exact stage was not found.
        std::vector<int> stages;
        for (const UserPlantData& plant : plants) {
            if (plant.plantType != spot.plantType) {
                continue;
            }
            if (plant.currentStage == spot.plantStage) {
                owned = true;
                break;
            }
            stages.push_back(plant.currentStage);
        }
        if (!owned && !stages.empty()) {
            const std::size_t before = stages.size();
            std::sort(stages.begin(), stages.end());
            // The search edits stages. A true result counts only if the list also got shorter,
            // meaning that owned plants went into the combination.
            owned = PlantQueue::FindCombination(stages, spot.plantStage, spot.queueConfig.startStage, true) &&
                    stages.size() < before;
        }
        if (owned) {
            ++covered;
        }
    }
    // With 5 spots, 3 plants in the room and 2 covered spots, 2 + 3 >= 5 holds. A room without
    // spots passes as well, so the caller checks for plants first.
    return covered + room.plantsInRoom.size() >= room.spots.size();
}

std::string_view TabBarRules::ShopLayoutName(bool newHardShopEnabled)
{
    return newHardShopEnabled ? Core::Menu::LayoutNames::GALLERY_SHOP_LAYOUT
                              : Core::Menu::LayoutNames::HARD_SHOP_LAYOUT;
}

// ---------------------------------------------------------------- button

void NavigationToggleButton::ToggleButton(bool isActive)
{
    m_active = isActive;
    Apply();
}

void NavigationToggleButton::ToggleLock(bool locked, bool isActive)
{
    m_locked = locked;
    m_active = isActive;
    Apply();
}

// Redraws everything from the two flags, so the order of earlier calls does not matter. Grey for a
// lock wins over the active colour, but the larger scale and the selected mark follow the active
// flag alone. Each part is optional and skipped when its handle is empty.
void NavigationToggleButton::Apply()
{
    if (eng::Image* image = icon.Get()) {
        image->color = m_locked ? Look::kGrey : (m_active ? Look::kGreen : Look::kBlue);
        image->transform().SetLocalScale(glm::vec3(m_active ? 1.25f : 1.0f));
    }
    if (eng::SceneObject* mark = selected.Get()) {
        mark->SetActive(m_active);
    }
    if (eng::CanvasGroup* group = alphaGroup.Get()) {
        group->alpha = m_locked ? 0.6f : 1.0f;
    }
    if (eng::Button* b = button.Get()) {
        // A locked tab that explains itself must still receive the click, otherwise its handler
        // could not open the tooltip.
        b->interactable = !m_locked || interactiveWhenLocked;
    }
}

// Holds one handler at a time: the previous subscription is removed first, so running LayoutInit
// again does not make a tap fire twice.
void NavigationToggleButton::OnClick(std::function<void()> action)
{
    if (eng::Button* b = button.Get()) {
        b->onClick().Unsubscribe(m_click);
        m_click = b->onClick().Subscribe(std::move(action));
    }
}

void NavigationToggleButton::OnDestroy()
{
    if (eng::Button* b = button.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

// ---------------------------------------------------------------- layout

NavigationLayout& NavigationLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kNavigationLayout), false);
    auto& layout = root.AddComponent<NavigationLayout>();
    eng::SceneObject& bar = ScreenBuilder::EdgeStrip(root, "TabBar", false, kBarHeight);
    bar.AddComponent<eng::Image>().color = Look::kPanel;
    bar.GetComponent<eng::Image>()->sprite = ScreenBuilder::RoundedSprite();
    bar.GetComponent<eng::Image>()->type = eng::Image::Type::Sliced;
    bar.GetComponent<eng::Image>()->border = glm::vec4(Look::kRadius);
    // The grid, the room list, the room and the shop.
    layout.homeButton = &TabButton(bar, "HomeTab", "\u273F", true);
    layout.collectionButton = &TabButton(bar, "CollectionTab", "\u2630", true);
    layout.roomButton = &TabButton(bar, "RoomTab", "\u2302", true);
    // The shop passes false, unlike the other tabs: ShowShop has no tooltip for a locked state, so
    // the button is simply disabled.
    layout.shopButton = &TabButton(bar, "ShopTab", "\u25C6", false);
    layout.plantNotification = &Mark(*layout.roomButton, "PlantNotification", Look::kGreen);
    layout.shopNotification = &Mark(*layout.shopButton, "ShopNotification", Look::kGold);
    layout.collectionNotificationArrow = &Arrow(*layout.collectionButton, "CollectionArrow");
    layout.roomNotificationArrow = &Arrow(*layout.roomButton, "RoomArrow");

    // The locked tooltip over a tab: a white rounded note with the reason.
    eng::Image& tooltip = ScreenBuilder::Block(bar, "LockedTooltip", {640.0f, 150.0f}, Look::kPanel);
    tooltip.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
    auto& tooltipRect = eng::RectTransform::Ensure(tooltip.gameObject());
    tooltipRect.anchorMin = tooltipRect.anchorMax = {0.5f, 1.0f};
    // With the pivot at its bottom edge and the anchor at the bar's top, the note stands above the
    // bar and grows upwards when scaled.
    tooltipRect.pivot = {0.5f, 0.0f};
    tooltipRect.sizeDelta = {640.0f, 150.0f};
    eng::Text& text =
        ScreenBuilder::Label(tooltip.gameObject(), "TooltipText", "room_unlock_tooltip", 34, false);
    text.color = Look::kText;
    eng::RectTransform::Ensure(text.gameObject()).StretchToParent(16.0f);
    layout.lockedTooltip = &tooltip.gameObject();
    layout.lockedTooltipText = &text.gameObject();
    tooltip.gameObject().SetActive(false);
    return layout;
}

void NavigationLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    if (NavigationToggleButton* b = homeButton.Get()) {
        b->OnClick([this] { ShowGallery(); });
    }
    if (NavigationToggleButton* b = collectionButton.Get()) {
        b->OnClick([this] { ShowCollection(); });
    }
    if (NavigationToggleButton* b = roomButton.Get()) {
        b->OnClick([this] { ShowRoom(); });
    }
    if (NavigationToggleButton* b = shopButton.Get()) {
        b->OnClick([this] { ShowShop(); });
    }
    // Drops connections from an earlier call before new ones are added, so the handlers below are
    // not registered twice.
    m_subscriptions.clear();
    // Accepts any arguments, so one handler fits both the signal that carries a plant id and the
    // one that carries nothing.
    const auto check = [this](auto&&...) {
        UpdateButtonsStates();
        PlantNotificationCheck();
    };
    m_subscriptions.push_back(MergeEvents::OnPlantDestroyedToCollection().Connect(check));
    m_subscriptions.push_back(MergeEvents::OnRoomPlantPlaced().Connect(check));
    m_subscriptions.push_back(LayoutEvents::OnSetLayoutActive().Connect(
        [this](std::string_view name, bool shown) { LayoutSwitched(name, shown); }));
    // The free-coins cooldown behind the shop's mark lives on for the whole run.
    if (auto* coins = Greenhouse::Menu::FreeCoinsController::Shared(); coins != nullptr && !coins->IsInited) {
        // A controller that is already inited is left alone, so opening the bar again does not
        // disturb a running cooldown.
        coins->ControllerInit();
        coins->CheckTime();
    }
    // The signals report only later changes, so the starting state has to be computed once here.
    UpdateButtonsStates();
    PlantNotificationCheck();
}

// The connected handlers capture this, so they are dropped before the base class tears down.
void NavigationLayout::OnDestroy()
{
    m_subscriptions.clear();
    BaseLayout::OnDestroy();
}

void NavigationLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    PlantNotificationCheck();
}

// Each reason owns one bit, so releasing one leaves the others held. With bits 1 and 2 set the
// value is 3, and releasing 1 leaves 2. Holds are not counted: holding a reason twice needs one
// release. The enum's values must therefore be separate bits.
void NavigationLayout::HoldLock(TabBarLock reason, bool held)
{
    const auto bit = static_cast<unsigned>(reason);
    m_locks = held ? (m_locks | bit) : (m_locks & ~bit);
}

bool NavigationLayout::ArrowShown(const eng::Handle<eng::SceneObject>& arrow) const
{
    const eng::SceneObject* object = arrow.Get();
    return object != nullptr && object->activeSelf();
}

// Either arrow blocks the way to the grid, so a tutorial step cannot be left by this tab.
void NavigationLayout::ShowGallery()
{
    if (!IsLayoutActive() || IsLocked() || m_activeTab == Tab::Gallery ||
        ArrowShown(collectionNotificationArrow) || ArrowShown(roomNotificationArrow)) {
        return;
    }
    SwitchLayout(Tab::Gallery);
    // Sent after the layouts have switched, with the room's end before the gallery's start, so
    // listeners do not see both active.
    GreenhouseEvents::OnRoomActivate().Send(false);
    GreenhouseEvents::OnGalleryActivate().Send(true);
}

// Only the room's arrow blocks this tab. Its own arrow invites the tap and is hidden once the
// switch is done.
void NavigationLayout::ShowCollection()
{
    if (!IsLayoutActive() || IsLocked() || m_activeTab == Tab::RoomCollection ||
        ArrowShown(roomNotificationArrow)) {
        return;
    }
    NavigationToggleButton* button = collectionButton.Get();
    // Checked after the other gates, so a held bar or a tutorial arrow suppresses the tooltip too.
    if (button != nullptr && button->IsLocked()) {
        ShowLockedTooltip(*button, "collection_unlock_tooltip");
        return;
    }
    SwitchLayout(Tab::RoomCollection);
    if (eng::SceneObject* arrow = collectionNotificationArrow.Get()) {
        arrow->SetActive(false);
    }
}

// Mirrors ShowCollection with the arrows exchanged: the collection's arrow blocks, the room's own
// is cleared at the end. The opened room is also reported to analytics, which happens here and not
// when closing the shop brings the room back.
void NavigationLayout::ShowRoom()
{
    if (!IsLayoutActive() || IsLocked() || m_activeTab == Tab::Room ||
        ArrowShown(collectionNotificationArrow)) {
        return;
    }
    NavigationToggleButton* button = roomButton.Get();
    if (button != nullptr && button->IsLocked()) {
        ShowLockedTooltip(*button, "room_unlock_tooltip");
        return;
    }
    SwitchLayout(Tab::Room);
    GreenhouseEvents::OnGalleryActivate().Send(false);
    GreenhouseEvents::OnRoomActivate().Send(true);
    TrackMergeEvent(Analytics::RoomStateEvent("room_opened_current", CurrentRoomId()));
    if (eng::SceneObject* arrow = roomNotificationArrow.Get()) {
        arrow->SetActive(false);
    }
}

void NavigationLayout::ShowShop()
{
    const NavigationToggleButton* button = shopButton.Get();
    if (!IsLayoutActive() || IsLocked() || (button != nullptr && button->IsLocked()) ||
        m_activeTab == Tab::HardShop || ArrowShown(collectionNotificationArrow) ||
        ArrowShown(roomNotificationArrow)) {
        return;
    }
    SwitchLayout(Tab::HardShop);
}

// While this arrow alone is visible, the collection is the only tab that responds. If the room's
// arrow is visible as well, each blocks the other's tab and none responds until
// HideNotificationArrows or a direct change.
void NavigationLayout::ShowCollectionNotificationArrow()
{
    if (eng::SceneObject* arrow = collectionNotificationArrow.Get()) {
        arrow->SetActive(true);
    }
}

void NavigationLayout::ShowRoomNotificationArrow()
{
    if (eng::SceneObject* arrow = roomNotificationArrow.Get()) {
        arrow->SetActive(true);
    }
}

void NavigationLayout::HideNotificationArrows()
{
    for (const auto* arrow : {&collectionNotificationArrow, &roomNotificationArrow}) {
        if (eng::SceneObject* object = arrow->Get()) {
            object->SetActive(false);
        }
    }
}

// Does the switch without any gate, so callers must check locks and arrows themselves.
void NavigationLayout::SwitchLayout(Tab tab)
{
    PlantNotificationCheck();
    LayoutEvents::SendSetLayoutActiveEvent(kPlantFactPopup, false);
    if (tab == Tab::HardShop) {
        // Must be read before m_activeTab is overwritten below, since it remembers whether closing
        // the shop should lead back to the room.
        m_roomBehindShop = m_activeTab == Tab::Room;
    }
    m_activeTab = tab;
    // The bar's own sends below are not shop changes made elsewhere.
    m_switching = true;
    // All four layouts are told their state, not just the old and new one, so a layout opened by
    // other means is closed as well.
    LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, tab == Tab::Gallery);
    LayoutEvents::SendSetLayoutActiveEvent(kRoomCollectionLayout, tab == Tab::RoomCollection);
    LayoutEvents::SendSetLayoutActiveEvent(kRoomMenuLayout, tab == Tab::Room);
    const bool newShop = Config::LumenoConfig::Current().newHardShopEnabled;
    LayoutEvents::SendSetLayoutActiveEvent(TabBarRules::ShopLayoutName(newShop), tab == Tab::HardShop);
    m_switching = false;
    // Comes last because highlights and the shop mark depend on the new m_activeTab.
    UpdateButtonsStates();
}

bool NavigationLayout::IsCollectionUnlocked() const
{
    const NavigationToggleButton* button = collectionButton.Get();
    return button != nullptr && !button->IsLocked();
}

// Reports the lock as of the last UpdateButtonsStates, not a fresh calculation. A missing button
// counts as locked.
bool NavigationLayout::IsRoomUnlocked() const
{
    const NavigationToggleButton* button = roomButton.Get();
    return button != nullptr && !button->IsLocked();
}

// The locks depend on the first room in the list, not the current one, so moving on to later rooms
// does not lock the tabs again. Without a profile the level is taken as 0.
void NavigationLayout::UpdateButtonsStates()
{
    const std::vector<GreenhouseRoom> rooms = ProgressRooms();
    int plants = 0;
    bool filled = false;
    if (!rooms.empty()) {
        plants = static_cast<int>(rooms.front().plantsInRoom.size());
        const std::vector<UserPlantData>* owned = OwnedPlants();
        // The check for plants comes first, so an empty room is not counted as filled even if
        // owned plants would cover all its spots.
        filled = plants > 0 && owned != nullptr && TabBarRules::RoomFillCheck(rooms.front(), *owned);
    }
    const Data::PlayerData* profile = Profile();
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    const TabButtonStates states =
        TabBarRules::ButtonStates(m_activeTab, plants, filled, profile != nullptr ? profile->UserLevel() : 0,
                                  config.hardShopShowFromLevel);
    if (NavigationToggleButton* b = homeButton.Get()) {
        b->ToggleButton(states.homeActive);
    }
    if (NavigationToggleButton* b = collectionButton.Get()) {
        b->ToggleLock(states.collectionLocked, states.collectionActive);
    }
    if (NavigationToggleButton* b = roomButton.Get()) {
        b->ToggleLock(states.roomLocked, states.roomActive);
    }
    if (NavigationToggleButton* b = shopButton.Get()) {
        b->ToggleLock(states.shopLocked, states.shopActive);
    }
    if (eng::SceneObject* mark = shopNotification.Get()) {
        const auto* coins = Greenhouse::Menu::FreeCoinsController::Shared();
        // The mark needs an unlocked shop, a finished cooldown, the new shop enabled, and another
        // tab in front. It is evaluated only when this method runs, so a cooldown that ends in
        // between shows at the next refresh.
        mark->SetActive(!states.shopLocked && coins != nullptr && coins->GetLeftTime() <= 0 &&
                        m_activeTab != Tab::HardShop && config.newHardShopEnabled);
    }
}

void NavigationLayout::PlantNotificationCheck()
{
    eng::SceneObject* mark = plantNotification.Get();
    if (mark == nullptr) {
        return;
    }
    // A plant of the current room still in its stash (no place yet).
    const std::string current = CurrentRoomId();
    bool waiting = false;
    for (const GreenhouseRoom& room : ProgressRooms()) {
        if (room.roomId == current) {
            // A negative placeIndex marks a plant that belongs to the room but has not been
            // placed.
            waiting = std::any_of(room.plantsInRoom.begin(), room.plantsInRoom.end(),
                                  [](const RoomPlantData& p) { return p.placeIndex < 0; });
        }
    }
    mark->SetActive(waiting);
}

// Follows shop changes made outside the bar. Both shop names are accepted whichever one the
// configuration selects, and the bar's own sends are filtered out by m_switching.
void NavigationLayout::LayoutSwitched(std::string_view name, bool shown)
{
    if (m_switching || (name != Core::Menu::LayoutNames::HARD_SHOP_LAYOUT &&
                        name != Core::Menu::LayoutNames::GALLERY_SHOP_LAYOUT)) {
        return;
    }
    if (shown && m_activeTab != Tab::HardShop) {
        // Saved before the tab changes, as in SwitchLayout, so a shop opened from elsewhere also
        // returns to the right place.
        m_roomBehindShop = m_activeTab == Tab::Room;
        m_activeTab = Tab::HardShop;
        UpdateButtonsStates();
    } else if (!shown && m_activeTab == Tab::HardShop) {
        // Closing the shop returns to the room while it shows, else to the grid.
        const bool toRoom = m_roomBehindShop || LayoutShown(kRoomMenuLayout);
        m_activeTab = Tab::Gallery;
        // Goes straight to SwitchLayout, so neither locks nor arrows can keep the bar on a shop
        // that has closed.
        SwitchLayout(toRoom ? Tab::Room : Tab::Gallery);
    }
}

bool NavigationLayout::IsTooltipShown() const
{
    const eng::SceneObject* tooltip = lockedTooltip.Get();
    return tooltip != nullptr && tooltip->activeSelf();
}

// A tooltip already on screen stays as it is: a second locked tab neither moves it nor changes its
// text.
void NavigationLayout::ShowLockedTooltip(const NavigationToggleButton& button, std::string_view key)
{
    eng::SceneObject* tooltip = lockedTooltip.Get();
    if (tooltip == nullptr || IsTooltipShown()) {
        return;
    }
    if (eng::SceneObject* text = lockedTooltipText.Get()) {
        if (auto* localized = text->GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(key));
        }
    }
    // Over the tapped tab, kept inside the bar's width.
    auto& rect = eng::RectTransform::Ensure(*tooltip);
    const auto* tabRect = button.gameObject().GetComponent<eng::RectTransform>();
    if (tabRect == nullptr) {
        return;
    }
    const eng::RectTransform& tab = *tabRect;
    const float half = rect.parentRect() != nullptr ? rect.parentRect()->size().x * 0.5f : 0.0f;
    // Shifts from the tab's pivot to its centre. A pivot of 0 on a 200 wide tab adds 100, a pivot
    // of 0.5 adds nothing.
    const float x = tab.LocalPivotPosition().x + (0.5f - tab.pivot.x) * tab.size().x;
    // In a bar 1080 wide the limit is 540 - 320 = 220, so a tab at -400 gets its note at -220. The
    // floor of 0 centres the note when the bar is narrower or has no parent rect, and keeps the
    // clamp's bounds in order.
    const float limit = std::max(0.0f, half - rect.sizeDelta.x * 0.5f);
    rect.anchoredPosition = {std::clamp(x, -limit, limit), 24.0f};
    // Scaled to zero before it is activated, so it does not flash at full size before Update
    // starts the growth.
    tooltip->transform().SetLocalScale(glm::vec3(0.0f));
    tooltip->SetActive(true);
    m_tooltipTime = 0.0f;
    m_tooltipClosing = false;
}

void NavigationLayout::CloseTooltip()
{
    if (!IsTooltipShown() || m_tooltipClosing) {
        return;
    }
    // Shrinks from its size now over the shrink time.
    m_tooltipClosing = true;
    const float scale = lockedTooltip.Get()->transform().localScale().x;
    // Jumps to the moment of the shrink phase that has the current size. At scale 0.4 that is 0.6
    // of the way in, where Update computes 1 - 0.6 = 0.4, so there is no visible jump.
    m_tooltipTime = kTooltipGrowSeconds + kTooltipHoldSeconds + (1.0f - scale) * kTooltipGrowSeconds;
}

void NavigationLayout::UpdatePunch()
{
    NavigationToggleButton* tab = collectionButton.Get();
    // A negative m_punch means that no punch is running.
    if (m_punch < 0.0f || tab == nullptr) {
        return;
    }
    m_punch += eng::Time::deltaTime;
    const float t = std::min(1.0f, m_punch / kPunchSeconds);
    // Two swings of 0.4 that die away.
    const float swing = 0.4f * std::sin(t * 2.0f * 6.2831853f) * (1.0f - t);
    // At t = 0.125 the sine is at its peak, so the scale is 1 + 0.4 * 0.875 = 1.35. The factor (1
    // - t) brings it to rest at t = 1.
    tab->transform().SetLocalScale(glm::vec3(1.0f + swing));
    if (t >= 1.0f) {
        m_punch = -1.0f;
        // Sets the scale to exactly 1, so no rounding remains from the sine.
        tab->transform().SetLocalScale(glm::vec3(1.0f));
    }
}

void NavigationLayout::Update()
{
    UpdatePunch();
    eng::SceneObject* tooltip = lockedTooltip.Get();
    if (tooltip == nullptr || !tooltip->activeSelf()) {
        return;
    }
    // Any press after the tooltip opened closes it early.
    if (m_tooltipTime > 0.0f) {
        // The time is still 0 on the first update after showing, so a press from the frame that
        // opened the note does not close it.
        for (const eng::Touch& touch : eng::TouchFeed::Main().touches()) {
            if (touch.phase == eng::TouchPhase::Began) {
                CloseTooltip();
                break;
            }
        }
    }
    // One clock covers growing, holding and shrinking. CloseTooltip only moves it forward, which
    // is why both ways of closing end in the same code below.
    m_tooltipTime += eng::Time::deltaTime;
    const float shrinkFrom = kTooltipGrowSeconds + kTooltipHoldSeconds;
    float scale = 1.0f;
    if (m_tooltipTime < kTooltipGrowSeconds) {
        scale = m_tooltipTime / kTooltipGrowSeconds;
    } else if (m_tooltipTime >= shrinkFrom) {
        // Growing and shrinking take equally long. A quarter of the way into the shrink gives
        // 0.75, and at its end the scale reaches 0 and the note is hidden.
        scale = 1.0f - (m_tooltipTime - shrinkFrom) / kTooltipGrowSeconds;
    }
    if (scale <= 0.0f) {
        tooltip->SetActive(false);
        // Back to a negative idle value. ShowLockedTooltip sets the clock to 0 for the next run.
        m_tooltipTime = -1.0f;
        m_tooltipClosing = false;
        return;
    }
    tooltip->transform().SetLocalScale(glm::vec3(std::clamp(scale, 0.0f, 1.0f)));
}

}  // namespace Game::Merge
