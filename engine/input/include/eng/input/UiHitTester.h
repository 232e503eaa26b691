#pragma once

#include <glm/vec2.hpp>

namespace eng {

class SceneObject;

// Implemented by the UI layer so that pointer routing asks it first: the
// topmost UI element under a screen point that takes pointer hits, or null.
class UiHitTester {
public:
    virtual ~UiHitTester() = default;
    // Screen pixels, origin bottom-left.
    virtual SceneObject* HitTest(const glm::vec2& screenPoint) const = 0;
    // Told of every press after its down handlers ran, with the UI element
    // hit, or null when the press landed outside the UI (the UI moves its
    // selection here). By default nothing happens.
    virtual void OnPointerPressed(SceneObject* /*uiElement*/) {}
};

}  // namespace eng
