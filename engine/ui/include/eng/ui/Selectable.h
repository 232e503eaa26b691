#pragma once

#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/input/PointerExitHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <memory>

namespace eng {

class Graphic;
class Sprite;

// Base of the interactive widgets: the interactable flag (together with
// the canvas groups above and the object being active), the visual state
// from the pointer (pressed; highlighted while a pressed pointer is over it,
// since a hovering mouse tells nothing), and the transition that shows it on the
// target graphic (the graphic on the same object unless set): a colour
// tint or a sprite swap (an Image's sprite; the sprite it had first is the
// normal one). The tint fades from where it is to the new state's colour
// over fadeDuration seconds of unscaled engine time (eng::Time, advanced
// in LateUpdate, so a paused game still fades; 0: at once); the first
// tint, in Awake, is at once. The transition is applied on every state
// change and in LateUpdate.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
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
    float fadeDuration = 0.1f;  // seconds
    SpriteState spriteState;

    bool IsInteractable() const;
    State state() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    void ApplyTransition();

private:
    // Starts (or keeps) the fade towards a tint; at once with instant true.
    void FadeTo(Graphic& graphic, const Color& tint, bool instant);
    void AdvanceFade(Graphic& graphic, float seconds);

    bool m_pressed = false;
    bool m_hovered = false;
    bool m_haveNormalSprite = false;
    std::shared_ptr<Sprite> m_normalSprite;
    bool m_haveTint = false;
    Color m_fadeFrom;
    Color m_fadeTo;
    float m_fadeElapsed = 0.0f;
};

}  // namespace eng
