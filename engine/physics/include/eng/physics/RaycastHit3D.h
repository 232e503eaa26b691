#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Collider3D;

struct RaycastHit3D {
    Collider3D* collider = nullptr;
    glm::vec3 point{0.0f};   // world units
    glm::vec3 normal{0.0f};  // unit, world space
    float distance = 0.0f;   // from the ray's origin, world units
    // Texture coordinates at the hit for mesh colliders with coordinates; (0, 0) otherwise.
    glm::vec2 textureCoord{0.0f};
};

}  // namespace eng
