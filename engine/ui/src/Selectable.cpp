/*
 * Tracks whether a control is pressed, hovered or unavailable and shows that through a tint or a
 * sprite on its target graphic. Pointer events set flags, state() reduces them to one state, and
 * ApplyTransition turns it into a look. LateUpdate repeats that step each frame and advances the
 * running fade.
 */
#include "eng/ui/Selectable.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/Image.h"

#include <algorithm>

namespace eng {

// Press, hover, fade progress and the remembered normal sprite are not copied; the copy finds its
// own.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      PointerDownHandler(other),
      PointerUpHandler(other),
      PointerEnterHandler(other),
      PointerExitHandler(other),
      interactable(other.interactable),
      transition(other.transition),
      targetGraphic(other.targetGraphic),
      colors(other.colors),
      fadeDuration(other.fadeDuration),
      spriteState(other.spriteState)
{
}

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

// Order sets the precedence: Disabled hides a press, and a press hides hovering.
Selectable::State Selectable::state() const
{
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (m_pressed) {
        return State::Pressed;
    }
    return m_hovered ? State::Highlighted : State::Normal;
}

void Selectable::Awake()
{
    if (!targetGraphic) {
        targetGraphic = Handle<Graphic>(gameObject().GetComponent<Graphic>());
    }
    // Makes the first tint apply at once instead of fading in.
    m_haveTint = false;
    ApplyTransition();
}

void Selectable::LateUpdate()
{
    // Interactability can change without a pointer event, through a flag or a CanvasGroup, so the
    // state is checked again here.
    ApplyTransition();
    if (Graphic* g = targetGraphic.Get(); g != nullptr && transition == Transition::ColorTint) {
        AdvanceFade(*g, Time::unscaledDeltaTime);
    }
}

void Selectable::FadeTo(Graphic& graphic, const Color& tint, bool instant)
{
    if (instant || fadeDuration <= 0.0f) {
        m_fadeFrom = m_fadeTo = tint;
        m_fadeElapsed = 0.0f;
        graphic.SetTint(tint);
        return;
    }
    // ApplyTransition runs every frame; without this return the elapsed time would restart each
    // time and the fade would never end.
    if (tint == m_fadeTo) {
        return;
    }
    // Starts from the tint now on show, so a fade cut short by a new state continues without a
    // jump.
    m_fadeFrom = graphic.tint();
    m_fadeTo = tint;
    m_fadeElapsed = 0.0f;
}

void Selectable::AdvanceFade(Graphic& graphic, float seconds)
{
    if (fadeDuration <= 0.0f) {
        graphic.SetTint(m_fadeTo);
        return;
    }
    // Capped at fadeDuration, so the ratio stays within 0..1: with a duration of 0.2, 0.05 seconds
    // give a quarter of the way.
    m_fadeElapsed = std::min(m_fadeElapsed + std::max(seconds, 0.0f), fadeDuration);
    graphic.SetTint(Color::Lerp(m_fadeFrom, m_fadeTo, m_fadeElapsed / fadeDuration));
}

// Clears both flags, as the matching up or exit event may not arrive while disabled.
void Selectable::OnDisable()
{
    m_pressed = false;
    m_hovered = false;
}

void Selectable::RemapReferences(const ReferenceMap& map)
{
    Component::RemapReferences(map);
    map.Remap(targetGraphic);
}

void Selectable::ApplyTransition()
{
    Graphic* g = targetGraphic.Get();
    if (g == nullptr) {
        return;
    }
    const State s = state();
    if (transition == Transition::ColorTint) {
        const Color tints[] = {colors.normal, colors.highlighted, colors.pressed, colors.disabled};
        // The state's numeric value picks the tint, so State must keep the order normal,
        // highlighted, pressed, disabled.
        FadeTo(*g, tints[static_cast<int>(s)], !m_haveTint);
        m_haveTint = true;
    } else if (transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<Image*>(g);
        if (image == nullptr) {
            return;
        }
        // Saved once before the first swap, since afterwards image->sprite may hold a state's
        // sprite.
        if (!m_haveNormalSprite) {
            m_normalSprite = image->sprite;
            m_haveNormalSprite = true;
        }
        // A state without a sprite of its own falls back to the normal one.
        const std::shared_ptr<Sprite>* pick = &m_normalSprite;
        if (s == State::Highlighted && spriteState.highlighted) {
            pick = &spriteState.highlighted;
        } else if (s == State::Pressed && spriteState.pressed) {
            pick = &spriteState.pressed;
        } else if (s == State::Disabled && spriteState.disabled) {
            pick = &spriteState.disabled;
        }
        image->sprite = *pick;
    }
}

void Selectable::OnPointerDown(const PointerEventData& /*e*/)
{
    m_pressed = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData& /*e*/)
{
    m_pressed = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData& /*e*/)
{
    m_hovered = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData& /*e*/)
{
    m_hovered = false;
    ApplyTransition();
}

}  // namespace eng
