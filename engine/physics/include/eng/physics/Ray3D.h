#pragma once

#include <glm/vec3.hpp>

namespace eng {

// A half-line in world units; direction is unit length when made by the
// engine (CameraView, Ray3D::Toward).
struct Ray3D {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
