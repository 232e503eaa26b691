/*
 * Keeps a plane as a unit normal and a distance, so that dot(normal, p) + distance is zero on the
 * plane and signed on either side.
 */
#include "eng/render/Ray.h"

#include <cmath>

namespace eng {

Plane::Plane(const glm::vec3& n, const glm::vec3& pointOnPlane)
    : normal(glm::normalize(n)), distance(-glm::dot(glm::normalize(n), pointOnPlane))
{
}

// From (0, 2, 0) along (0, -1, 0) to the plane y = 0, num and denom are -2 and -1, so the hit is
// at 2. A plane behind the origin returns false with a negative distance.
bool Plane::Raycast(const Ray& ray, float& hitDistance) const
{
    float denom = glm::dot(normal, ray.direction);
    float num = -glm::dot(normal, ray.origin) - distance;
    if (std::fabs(denom) < 1e-7f) {
        hitDistance = 0.0f;
        return false;
    }
    hitDistance = num / denom;
    return hitDistance > 0.0f;
}

float Plane::GetDistanceToPoint(const glm::vec3& p) const
{
    return glm::dot(normal, p) + distance;
}

}  // namespace eng
