#pragma once

#include "game/rooms/RoomData.h"

#include "game/core/BaseLayout.h"
#include "game/core/MenuLayoutController.h"

#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Rooms {

class RoomPlant;
class RoomPlantPlace;
class RoomSceneLoader;

// The room's top bar ("RoomMenuLayout"): the home button back to the
// greenhouse, the room-list button, the coin and gem counters, a notice
// under the bar and the tutorial's dimming of the room under the bar. The
// room's screens also hold a gem shop ("HardShopLayout") and a coin exchange
// ("CurrencyExchangeLayout"), which this bar registers while it lives, so a
// purchase in the room that is short opens them over the room.
class RoomMenuLayout : public eng::Component {
public:
    ENG_COMPONENT(RoomMenuLayout)
    static constexpr std::string_view kLayoutName = "RoomMenuLayout";
    static constexpr float kMessageSeconds = 1.0f;
    // The tutorial's dimming fades in to this opacity, and out, over kTutorialFadeSeconds.
    static constexpr float kTutorialFadeOpacity = 0.5f;
    static constexpr float kTutorialFadeSeconds = 0.4f;
    static RoomMenuLayout& Create(eng::SceneObject& container);
    // Builds, after the room's other screens and so over them, the shops and
    // the bar's notice.
    static void CreateOverlays(eng::SceneObject& container);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void HomeClicked();
    // Leaves the room for the greenhouse's room list.
    void RoomListClicked();
    // Dims the room under the bar, from clear to kTutorialFadeOpacity; the
    // bar's buttons stay bright and the dimming takes the room's taps.
    void ShowTutorialFade();
    // Fades the dimming out, then hides it.
    void HideTutorialFade();
    bool IsTutorialFadeShown() const;
    float TutorialFadeOpacity() const;
    // Shows the localised text of `key` under the bar for kMessageSeconds.
    void ShowMessage(std::string_view key);
    bool IsMessageShown() const;

    eng::Handle<eng::Button> homeButton;
    eng::Handle<eng::Button> roomListButton;
    eng::Handle<eng::Text> coinsText;
    eng::Handle<eng::Text> gemsText;
    eng::Handle<eng::SceneObject> messageBox;
    eng::Handle<eng::Text> messageText;
    eng::Handle<eng::Image> tutorialFade;

private:
    void SetFadeOpacity(float opacity);

    // Made at Start, so a copy of the bar registers its own.
    std::shared_ptr<Core::Menu::MenuLayoutController> m_shops;
    std::uint64_t m_click = 0;
    std::uint64_t m_listClick = 0;
    double m_shownCoins = -1.0;
    int m_shownGems = -1;
    float m_messageLeft = 0.0f;
    // The running fade of the dimming: from, to and seconds into it (below 0: none runs).
    float m_fadeFrom = 0.0f;
    float m_fadeTo = 0.0f;
    float m_fadeTime = -1.0f;
};

// The strip along the bottom of the room ("RoomStashLayout") behind the
// plants that have no place yet; shown only while it holds one.
class RoomStashLayout : public eng::Component {
public:
    ENG_COMPONENT(RoomStashLayout)
    static constexpr std::string_view kLayoutName = "RoomStashLayout";
    static RoomStashLayout& Create(eng::SceneObject& container);

    static constexpr float kTooltipGrowSeconds = 0.25f;
    static constexpr float kTooltipHoldSeconds = 2.0f;

    static constexpr float kHintStartSeconds = 0.35f;
    static constexpr float kHintEndSeconds = 0.25f;

    void Update() override;
    void OnDestroy() override;
    // Shows the strip exactly when the stash holds a plant and no screen hid it;
    // the drag hint is looked at again on the next frame.
    void StashCheck(int items);
    // A plant that can be placed waits in the shown strip and a place is free.
    bool IsFlowerTutorialCanBeShowed() const;
    bool IsHintShown() const;
    // Hides the strip and its plants (the decor popup), or shows them again.
    void Show(bool show);
    bool IsActive() const;
    // Grows the locked-plant tooltip 135 units above the plant's point on the
    // screen, holds it and shrinks it away; nothing while it shows. A press
    // anywhere shrinks it away early.
    void ShowLockedTooltip(const glm::vec3& plantWorldPosition);
    bool IsTooltipShown() const;

    eng::Handle<eng::SceneObject> strip;
    eng::Handle<eng::SceneObject> lockedTooltip;
    // The finger of the drag hint; its tip is the point it shows.
    eng::Handle<eng::Text> finger;

private:
    enum class HintPhase { Off, AtStart, Moving, AtEnd };

    void SetTooltipScale(float scale);
    // Starts the drag hint from a waiting plant to a free place when the hint
    // is wanted (the first plant of the first room, or the configuration asks
    // for it in every room), else ends it; holds the tab bar while the first
    // plant's hint runs.
    void TryStartTutorial();
    void StopHint();
    void StepHint(float dt);
    void PlaceFinger(const glm::vec3& world, bool pressed);
    void HoldTabBar(bool held);

    bool m_hidden = false;
    int m_items = 0;
    // Seconds into the tooltip's grow, hold and shrink; below 0: hidden.
    float m_tooltipTime = -1.0f;
    // The hint is looked at again on the next frame.
    bool m_checkPending = true;
    bool m_tabBarHeld = false;
    HintPhase m_hint = HintPhase::Off;
    float m_hintTime = 0.0f;
    eng::Handle<RoomPlant> m_hintFrom;
    eng::Handle<RoomPlantPlace> m_hintTo;
};

// A short fact about a plant ("PlantFactPopup"), shown when a plant gets
// its place and when a placed plant is tapped; nothing is shown for a spot
// without a fact.
class PlantFactPopup : public eng::Component {
public:
    ENG_COMPONENT(PlantFactPopup)
    static constexpr std::string_view kLayoutName = "PlantFactPopup";
    static PlantFactPopup& Create(eng::SceneObject& container);

    void Start() override;
    void OnDestroy() override;
    // Shows the fact of the room spot the plant fills; false when it has none.
    bool Show(const Data::RoomData& room, const Data::RoomPlantData& plant);
    void Hide();
    bool IsShown() const;

    eng::Handle<eng::SceneObject> window;
    eng::Handle<eng::Text> titleText;
    eng::Handle<eng::Text> factText;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> backgroundButton;

private:
    std::uint64_t m_close = 0;
    std::uint64_t m_background = 0;
};

// The room list ("RoomCollectionLayout"), the greenhouse tab bar's room-list
// page: a page of the progress rooms, one of the challenge rooms and one of
// the event rooms, each room a block with its name, its lock or its decor
// progress, and a mark on the room loaded now. Tapping an open room loads it
// and switches the tab bar to it. Filled again each time it is shown.
class RoomCollectionLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RoomCollectionLayout)
    static constexpr std::string_view kLayoutName = "RoomCollectionLayout";
    static RoomCollectionLayout& Create(eng::SceneObject& container);

    RoomCollectionLayout() : BaseLayout("Game.Rooms.RoomCollectionLayout") {}

    void LayoutInit() override;
    // Opens on the page of the loaded room and reports the list opened.
    void OnTransitionIn() override;
    void OnDestroy() override;
    // Back to the greenhouse's grid.
    void Close();
    void SwitchPage(int page);
    int ActivePage() const { return m_page; }
    // Loads an open room of the active page and switches the tab bar to it;
    // false for a locked or unknown room, while a load runs, and, in tutor
    // mode, for any room but the second progress room.
    bool TryLoadRoom(const std::string& roomId);
    bool IsLoading() const { return m_loading; }
    // Tutor mode: an overlay over the second progress room's block; the page
    // buttons do nothing and only that room loads. Its load ends tutor mode.
    void EnableTutorMode();
    bool IsTutorMode() const { return m_tutorMode; }

    eng::Handle<eng::SceneObject> blocks;
    eng::Handle<eng::Button> mainPageButton;
    eng::Handle<eng::Button> challengePageButton;
    eng::Handle<eng::Button> eventPageButton;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::SceneObject> tutorBlock;

private:
    void Fill();
    void PlaceTutorBlock();
    void UpdateButtons();
    void RoomLoaded(const std::string& roomId);

    int m_page = -1;
    bool m_loading = false;
    bool m_tutorMode = false;
    std::string m_loadingRoom;
    eng::Handle<RoomSceneLoader> m_loader;
    std::uint64_t m_loadSubscription = 0;
    std::uint64_t m_main = 0;
    std::uint64_t m_challenge = 0;
    std::uint64_t m_event = 0;
    std::uint64_t m_close = 0;
};

// The greenhouse tab bar's room page ("RoomMenuLayout" of the greenhouse's
// screens): it holds nothing of its own, and shown it brings the room in
// over the greenhouse (loading it first when needed).
class RoomTabPage : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RoomTabPage)
    static RoomTabPage& Create(eng::SceneObject& container);

    RoomTabPage() : BaseLayout("Game.Rooms.RoomTabPage") {}
    void OnTransitionIn() override;
};

}  // namespace Game::Rooms
