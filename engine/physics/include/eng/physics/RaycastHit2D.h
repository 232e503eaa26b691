#pragma once

#include <glm/vec2.hpp>

namespace eng {

class Collider2D;
class Rigidbody2D;

// One hit of a 2D ray cast. The pointers are valid until the next change of
// the scene (keep Handles to store them).
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a collider without a body
    glm::vec2 point{0.0f};             // world units
    glm::vec2 normal{0.0f};            // surface normal at the point, unit length
    float distance = 0.0f;             // from the ray's origin, world units
    float fraction = 0.0f;             // distance over the cast's length
};

}  // namespace eng
