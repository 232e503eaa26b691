#pragma once

#include <glm/glm.hpp>

namespace eng {

// A half line in world units; direction is unit length when made by a camera.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane through the points p with dot(normal, p) + distance == 0.
struct Plane {
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const glm::vec3& n, const glm::vec3& pointOnPlane);

    // True and the distance along the ray when the ray meets the plane in
    // front of its origin; false for a parallel ray or a hit behind it.
    bool Raycast(const Ray& ray, float& hitDistance) const;
    float GetDistanceToPoint(const glm::vec3& p) const;
};

}  // namespace eng
