#pragma once

#include "eng/tween/Tween.h"

#include <functional>

namespace eng {
class RectTransform;
class SceneObject;
}  // namespace eng

namespace Game::MainMenu {

// Show and hide animations of interface panels, 0.4 s each in game time with
// the tween library's default ease. The animations never touch an element
// that has been destroyed.
class AnimationBuilder {
public:
    static constexpr float kSeconds = 0.4f;

    // With p the anchored position: y jumps to -p.y (showing) or stays p.y
    // (hiding), then slides to the negation of that, so a panel comes in
    // from the mirrored side or leaves towards it.
    static eng::Tween CreateTopAnimation(eng::RectTransform& rect, bool becomeVisible);
    // The same along x, tied to the element's object.
    static eng::Tween CreateRightAnimation(eng::RectTransform& rect, bool becomeVisible);
    // On the object's image: showing, its colour with alpha 0 to opaque
    // white; hiding, opaque white to transparent white. Tied to the object.
    static eng::Tween CreateAlphaAnimation(eng::SceneObject& object, bool becomeVisible);
    // The same, not tied to the object, then onComplete (when given).
    static eng::Tween CreateAlphaAnimation(eng::SceneObject& object, bool becomeVisible,
                                           std::function<void()> onComplete);
    // The object's canvas group alpha from 0 to 1 (showing) or 1 to 0.
    static eng::Tween CreateCanvasGroupAnimation(eng::SceneObject& object, bool becomeVisible);
    // Showing, the scale from 0 to 1; hiding, from where it is to 0. Tied to the object.
    static eng::Tween CreateScaleAnimation(eng::RectTransform& rect, bool becomeVisible);
};

}  // namespace Game::MainMenu
