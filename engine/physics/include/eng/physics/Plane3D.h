#pragma once

#include "eng/physics/Ray3D.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace eng {

// The points p with dot(normal, p) + distance == 0; normal is unit length.
struct Plane3D {
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;

    static Plane3D FromPointNormal(const glm::vec3& point, const glm::vec3& normal)
    {
        const glm::vec3 n = glm::normalize(normal);
        return {n, -glm::dot(n, point)};
    }

    // Distance along the ray to the plane; false when the ray is parallel to
    // the plane or points away from it (enter is then 0 or negative).
    bool Raycast(const Ray3D& ray, float& enter) const
    {
        const float along = glm::dot(ray.direction, normal);
        const float from = -glm::dot(ray.origin, normal) - distance;
        if (std::abs(along) < 1e-8f) {
            enter = 0.0f;
            return false;
        }
        enter = from / along;
        return enter > 0.0f;
    }
};

}  // namespace eng
