#pragma once

#include "eng/render/Color.h"
#include "eng/scene/Component.h"
#include "eng/ui/UiEventHandlers.h"

#include <memory>

namespace eng {

class Graphic;
class Sprite;

// Base of the interactive widgets: the interactable flag (together with
// the canvas groups above and the object being active), the visual state
// from pointer hover and press, and the transition that shows it on the
// target graphic (the graphic on the same object unless set): a colour
// tint (the graphic's tint, instantly) or a sprite swap (an Image's
// sprite; the sprite it had first is the normal one). The transition is
// applied on every state change and in LateUpdate.
class Selectable : public Component,
                   public UiPointerDownHandler,
                   public UiPointerUpHandler,
                   public UiPointerEnterHandler,
                   public UiPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class State { Normal, Highlighted, Pressed, Disabled };
    struct ColorBlock {
        Color normal = Color::White();
        Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };
    struct SpriteState {
        std::shared_ptr<Sprite> highlighted;
        std::shared_ptr<Sprite> pressed;
        std::shared_ptr<Sprite> disabled;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    SpriteState spriteState;

    bool IsInteractable() const;
    State state() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

    void OnPointerDown(UiPointerEventData& e) override;
    void OnPointerUp(UiPointerEventData& e) override;
    void OnPointerEnter(UiPointerEventData& e) override;
    void OnPointerExit(UiPointerEventData& e) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    void ApplyTransition();

private:
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_haveNormalSprite = false;
    std::shared_ptr<Sprite> m_normalSprite;
};

}  // namespace eng
