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
};

}  // namespace eng
