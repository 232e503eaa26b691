#pragma once

#include "game/rooms/RoomData.h"

#include "eng/core/Signal.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/scene/Component.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Rooms {

class RoomDecorPopup;

// One look of a decor item; raises OnUnlock when it is bought.
class RoomDecorVariant : public eng::Component {
public:
    ENG_COMPONENT(RoomDecorVariant)
    void Show(bool isActive);
    eng::Signal<>& OnUnlock() { return m_onUnlock; }

private:
    eng::Signal<> m_onUnlock;
};

// A piece of furniture of the room with its looks by variant number; the
// last look stands while no variant is chosen. Tapping it or its pin opens
// the decor popup.
class RoomDecorItem : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(RoomDecorItem)
    // The render layers of a decor item: drawn by the room's highlight camera
    // over the dimmed room, or with the rest of the room.
    static constexpr std::string_view highlightLayer = "Hightlight";
    static constexpr std::string_view defaultLayer = "Default";
    // The highlight layer's number, named in the world by the room scene.
    static constexpr int kHighlightLayerIndex = 21;

    void OnPointerClick(const eng::PointerEventData& data) override;
    // Shows the variant (the last one for a negative number).
    void SetVariant(int selectedVariant);
    // The variant object shown now, or -1.
    int ShownVariant() const;
    void ShowDecorButton(bool show);
    bool IsDecorButtonShown() const;
    // A short squash that shows the look changed.
    void PlaySwappedAnimation();
    void OnDecorUnlocked(int index);
    void ShowPopupForDecor();
    void Update() override;
    // Puts its looks (up to the first missing one) and all they hold on the
    // highlight layer, or back on the default one.
    void Highlight(bool highlight);
    // The tutorial's arrow over the pin, when the item has one.
    void EnableDecorButtonTutorMode();
    bool IsTutorialShown() const { return m_tutorialShown; }

    std::string decorId;
    std::vector<eng::Handle<RoomDecorVariant>> Variants;
    eng::Handle<eng::SceneObject> button;
    // Each variant's colour, shown on its popup card.
    std::vector<std::uint32_t> variantColours;
    eng::Handle<eng::SceneObject> tutorModeArrow;

private:
    float m_squash = 1.0f;
    bool m_tutorialShown = false;
};

// The pin over a decor item: a tap opens its popup.
class RoomDecorPin : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(RoomDecorPin)
    void OnPointerClick(const eng::PointerEventData& data) override;
    eng::Handle<RoomDecorItem> decor;
};

// The decor popup ("RoomDecorPopup"): one card per variant with its price
// (coins, gems or an advertisement) or its owned mark. A tapped card
// previews its variant in the room; confirming switches to an owned variant
// for free or buys the previewed one; cancelling, and a purchase that
// fails, put the saved look back. Every way out closes the popup and brings
// back the stash and the pins.
class RoomDecorPopup : public eng::Component {
public:
    ENG_COMPONENT(RoomDecorPopup)
    static constexpr std::string_view kLayoutName = "RoomDecorPopup";
    static constexpr std::string_view kRewardedPlacement = "ad_rewarded_room_decor";
    static constexpr int kVariantCount = 3;
    static RoomDecorPopup& Create(eng::SceneObject& container);

    void Start() override;
    void OnDestroy() override;

    void ShowForDecor(RoomDecorItem& decor);
    void VariantClicked(int variant);
    // Buys or switches to the previewed variant; false when nothing changed.
    bool VariantConfirmed();
    void ConfirmClicked();
    void CancelClicked();
    // The rewarded button's advertisement paid out: the reward variant is owned.
    void RewardedConfirmed();
    bool IsOpen() const;
    int Selected() const { return nowSelected; }
    // The tutorial's purchase: only VARIANT_FOR_TUTOR can be previewed, cancel
    // does nothing and a coin price is charged even when the coins are short.
    // Confirming ends it.
    void EnableTutorMode();
    bool IsTutorMode() const { return tutorMode; }
    bool IsTutorArrowShown() const;
    static constexpr int VARIANT_FOR_TUTOR = 2;

    struct Card {
        eng::Handle<eng::Button> button;
        eng::Handle<eng::Image> swatch;
        eng::Handle<eng::Text> priceText;
        eng::Handle<eng::SceneObject> coinBadge;
        eng::Handle<eng::SceneObject> gemBadge;
        eng::Handle<eng::SceneObject> adsBadge;
        eng::Handle<eng::SceneObject> purchased;
        eng::Handle<eng::SceneObject> selectedMark;
        std::uint64_t click = 0;
    };
    std::array<Card, kVariantCount> cards;
    eng::Handle<eng::Button> confirmButton;
    eng::Handle<MainMenu::RewardedVideoButton> adsBuyButton;
    eng::Handle<eng::Button> cancelButton;
    eng::Handle<eng::SceneObject> tutorArrow;

    int previousSelectedVariant = -1;
    int nowSelected = -1;
    bool tutorMode = false;

private:
    void UpdateSelected();
    void Close();
    void ShowTutorArrow(bool show);
    Data::RoomData* Room() const;
    const Config::RoomDecorPriceData* PriceOf(int variant) const;

    eng::Handle<RoomDecorItem> m_decor;
    std::uint64_t m_confirm = 0;
    std::uint64_t m_cancel = 0;
};

}  // namespace Game::Rooms
