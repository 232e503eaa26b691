#pragma once

#include "game/rooms/RoomData.h"

#include "game/core/MenuLayoutController.h"

#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Rooms {

class RoomPlant;
class RoomPlantPlace;

// The room's top bar ("RoomMenuLayout"): the home button back to the
// greenhouse, the coin and gem counters and a notice under the bar. The
// room's screens also hold a gem shop ("HardShopLayout") and a coin exchange
// ("CurrencyExchangeLayout"), which this bar registers while it lives, so a
// purchase in the room that is short opens them over the room.
class RoomMenuLayout : public eng::Component {
public:
    ENG_COMPONENT(RoomMenuLayout)
    static constexpr std::string_view kLayoutName = "RoomMenuLayout";
    static constexpr float kMessageSeconds = 1.0f;
    static RoomMenuLayout& Create(eng::SceneObject& container);
    // Builds, after the room's other screens and so over them, the shops and
    // the bar's notice.
    static void CreateOverlays(eng::SceneObject& container);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void HomeClicked();
    // Shows the localised text of `key` under the bar for kMessageSeconds.
    void ShowMessage(std::string_view key);
    bool IsMessageShown() const;

    eng::Handle<eng::Button> homeButton;
    eng::Handle<eng::Button> roomListButton;
    eng::Handle<eng::Text> coinsText;
    eng::Handle<eng::Text> gemsText;
    eng::Handle<eng::SceneObject> messageBox;
    eng::Handle<eng::Text> messageText;

private:
    // Made at Start, so a copy of the bar registers its own.
    std::shared_ptr<Core::Menu::MenuLayoutController> m_shops;
    std::uint64_t m_click = 0;
    std::uint64_t m_listClick = 0;
    double m_shownCoins = -1.0;
    int m_shownGems = -1;
    float m_messageLeft = 0.0f;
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

// The room list ("RoomCollectionLayout"): a page of the progress rooms and
// a page of the challenge rooms, each room a block with its name, its lock
// or its decor progress, and a mark on the room shown now. Tapping an open
// room brings it in.
class RoomCollectionLayout : public eng::Component {
public:
    ENG_COMPONENT(RoomCollectionLayout)
    static constexpr std::string_view kLayoutName = "RoomCollectionLayout";
    static RoomCollectionLayout& Create(eng::SceneObject& container);

    void Start() override;
    void OnDestroy() override;
    // Opens on the page of the room shown now and reports the list opened.
    void Open();
    void Close();
    void SwitchPage(int page);
    bool IsOpen() const;
    int ActivePage() const { return m_page; }
    // Loads and shows an open room of the active page; false for a locked or unknown one.
    bool TryLoadRoom(const std::string& roomId);

    eng::Handle<eng::SceneObject> blocks;
    eng::Handle<eng::Button> mainPageButton;
    eng::Handle<eng::Button> challengePageButton;
    eng::Handle<eng::Button> closeButton;

private:
    void Fill();

    int m_page = -1;
    std::uint64_t m_main = 0;
    std::uint64_t m_challenge = 0;
    std::uint64_t m_close = 0;
};

}  // namespace Game::Rooms
