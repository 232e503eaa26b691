#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/PlantsData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
}  // namespace eng

namespace Game::Merge {

// The pages of the greenhouse besides its own screens, made by the areas that
// own them: the shop ("GalleryShopLayout", "HardShopLayout"), the room list
// ("RoomCollectionLayout") and the room ("RoomMenuLayout"). Each maker builds
// its page, a layout object of that name, under the greenhouse's menu
// container; a page without a maker is an empty page. The areas fill this at
// start-up; the composition empties it when it ends. Main thread only.
struct GreenhousePageMakers {
    std::vector<std::pair<std::string, std::function<void(eng::SceneObject& container)>>> makers;
    // Replaces an earlier maker of the same name.
    void Set(std::string layoutName, std::function<void(eng::SceneObject& container)> make);
    const std::function<void(eng::SceneObject& container)>* Find(std::string_view layoutName) const;
    static GreenhousePageMakers& Current();
};

// A page whose maker is not set yet: a plain full-screen backdrop, so the tab
// it belongs to still switches and shows nothing of the grid behind it.
class GreenhouseEmptyPage : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(GreenhouseEmptyPage)
    GreenhouseEmptyPage() : BaseLayout("Game.Merge.GreenhouseEmptyPage") {}
    static GreenhouseEmptyPage& Create(eng::SceneObject& container, std::string name);
};

// The tab bar's views.
enum class Tab { Gallery = 0, RoomCollection = 1, Room = 2, HardShop = 3 };

// What locks the whole tab bar. Each holder takes and gives back its own
// reason, so one ending never frees the bar while another still holds it.
enum class TabBarLock : unsigned { Tutor = 1u, PlantFlights = 2u, Merge = 4u };

// The state of the four tab buttons, worked out from the rooms, the player's
// level and the current tab.
struct TabButtonStates {
    bool homeActive = false;
    bool collectionLocked = true;
    bool collectionActive = false;
    bool roomLocked = true;
    bool roomActive = false;
    bool shopLocked = true;
    bool shopActive = false;

    bool operator==(const TabButtonStates&) const = default;
};

class TabBarRules {
public:
    // The collection opens once the first progress room is filled, the room
    // tab once that room holds a plant, the shop from the configured level
    // (userLevel counts completed levels).
    static TabButtonStates ButtonStates(Tab tab, int firstRoomPlants, bool firstRoomFilled, int userLevel,
                                        int hardShopShowFromLevel);
    // Whether the player already holds everything the room needs: each spot
    // without its plant counts when a plant of its kind and stage is owned,
    // or lower plants of the kind that merge into one.
    static bool RoomFillCheck(const GreenhouseRoom& room, const std::vector<UserPlantData>& plants);
    // The layout that shows the shop: the gallery shop when the configuration
    // turns the new shop on, else the hard-currency shop.
    static std::string_view ShopLayoutName(bool newHardShopEnabled);
};

// One tab button: its icon is green and larger while its tab shows, blue
// otherwise and grey when locked. A locked tab that explains itself (the
// collection and the room) still takes taps; the shop's does not.
class NavigationToggleButton : public eng::Component {
public:
    ENG_COMPONENT(NavigationToggleButton)

    void ToggleButton(bool isActive);
    void ToggleLock(bool locked, bool isActive);
    // Binds the tap; it stays bound while the button lives.
    void OnClick(std::function<void()> action);
    void OnDestroy() override;
    bool IsLocked() const { return m_locked; }
    bool IsActive() const { return m_active; }

    eng::Handle<eng::Button> button;
    eng::Handle<eng::Image> icon;
    eng::Handle<eng::SceneObject> selected;
    eng::Handle<eng::CanvasGroup> alphaGroup;
    // Locked, the button still takes taps (to show why it is locked).
    bool interactiveWhenLocked = true;

private:
    void Apply();

    bool m_locked = false;
    bool m_active = false;
    std::uint64_t m_click = 0;
};

// The greenhouse's bottom tab bar: the grid, the room list, the current room
// and the shop. Tabs open as their features are earned; tapping a locked
// tab shows why for a moment. While a tutorial step, plant flights or a
// merge hold it, no tab switches.
class NavigationLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(NavigationLayout)
    NavigationLayout() : BaseLayout("Game.Merge.NavigationLayout") {}
    static NavigationLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnDestroy() override;
    void OnTransitionIn() override;
    void Update() override;

    void ShowGallery();
    void ShowCollection();
    void ShowRoom();
    void ShowShop();
    void ShowCollectionNotificationArrow();
    void ShowRoomNotificationArrow();
    void HideNotificationArrows();

    // The tutorial's lock (kept apart from the other holders).
    void SetTutorLocked(bool locked) { HoldLock(TabBarLock::Tutor, locked); }
    void HoldLock(TabBarLock reason, bool held);
    bool IsLocked() const { return m_locks != 0; }
    bool HoldsLock(TabBarLock reason) const { return (m_locks & static_cast<unsigned>(reason)) != 0; }

    bool IsCollectionUnlocked() const;
    bool IsRoomUnlocked() const;
    Tab ActiveTab() const { return m_activeTab; }
    void UpdateButtonsStates();
    bool IsTooltipShown() const;
    // The room-list tab pops (a plant arrived in a room).
    void PunchCollectionIcon() { m_punch = 0.0f; }
    static constexpr float kPunchSeconds = 0.5f;

    eng::Handle<NavigationToggleButton> homeButton;
    eng::Handle<NavigationToggleButton> collectionButton;
    eng::Handle<NavigationToggleButton> roomButton;
    eng::Handle<NavigationToggleButton> shopButton;
    eng::Handle<eng::SceneObject> plantNotification;
    eng::Handle<eng::SceneObject> shopNotification;
    eng::Handle<eng::SceneObject> lockedTooltip;
    eng::Handle<eng::SceneObject> lockedTooltipText;
    eng::Handle<eng::SceneObject> collectionNotificationArrow;
    eng::Handle<eng::SceneObject> roomNotificationArrow;

    // The bar's height along the bottom edge, in reference pixels.
    static constexpr float kBarHeight = 160.0f;
    static constexpr float kTooltipGrowSeconds = 0.25f;
    static constexpr float kTooltipHoldSeconds = 2.0f;

private:
    void SwitchLayout(Tab tab);
    void ShowLockedTooltip(const NavigationToggleButton& button, std::string_view key);
    void CloseTooltip();
    void LayoutSwitched(std::string_view name, bool shown);
    void PlantNotificationCheck();
    bool ArrowShown(const eng::Handle<eng::SceneObject>& arrow) const;

    Tab m_activeTab = Tab::Gallery;
    unsigned m_locks = 0;
    // The tooltip's time since it opened; negative while it is closed.
    float m_tooltipTime = -1.0f;
    bool m_tooltipClosing = false;
    // The pop's time; negative while none runs.
    float m_punch = -1.0f;
    void UpdatePunch();
    bool m_switching = false;
    // The shop was opened over the room: closing it returns there.
    bool m_roomBehindShop = false;
    std::vector<eng::Subscription> m_subscriptions;
};

}  // namespace Game::Merge
