#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

class SceneObject;

// What a pointer handler is told. The pointers are valid while the handler
// runs; keep Handles to store them.
struct PointerEventData {
    int pointerId = 0;         // the touch id; 0 is the mouse
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};     // since the previous frame
    glm::vec2 pressPosition{0.0f};
    // The object under the pointer now (UI element or 3D collider), or null.
    SceneObject* hitObject = nullptr;
    bool hitIsUi = false;
    // World point of the 3D hit under the pointer (when hitObject is a 3D collider's).
    glm::vec3 worldPosition{0.0f};
    // The object that received the press, or null.
    SceneObject* pressObject = nullptr;
    bool dragging = false;
};

}  // namespace eng
