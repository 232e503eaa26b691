/*
 * Intersects a ray with a sphere centred on the local origin.
 */
#include "eng/physics/SphereCollider3D.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace eng {

bool SphereCollider3D::RaycastLocal(const Ray3D& ray, float& t, glm::vec3& normal, glm::vec2&) const
{
    // Solves a*t*t + 2*b*t + c = 0. From (0, 0, -5) along +z with radius 1: b is -5, c is 24, disc
    // is 1 and the hit is at 4.
    const float a = glm::dot(ray.direction, ray.direction);
    const float b = glm::dot(ray.origin, ray.direction);
    const float c = glm::dot(ray.origin, ray.origin) - m_radius * m_radius;
    const float disc = b * b - a * c;
    if (disc < 0.0f || !(a > 0.0f)) {
        return false;
    }
    const float root = std::sqrt(disc);
    float hit = (-b - root) / a;
    if (hit < 0.0f) {
        hit = c <= 0.0f ? 0.0f : (-b + root) / a;  // inside: hit at the origin
        if (hit < 0.0f) {
            return false;
        }
    }
    t = hit;
    normal = ray.origin + ray.direction * hit;
    return true;
}

}  // namespace eng
