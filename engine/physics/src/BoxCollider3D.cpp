/*
 * Intersects a local ray with a box centred on the origin by clipping the ray against the three
 * pairs of faces.
 */
#include "eng/physics/BoxCollider3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

bool BoxCollider3D::RaycastLocal(const Ray3D& ray, float& t, glm::vec3& normal, glm::vec2&) const
{
    const glm::vec3 half = 0.5f * m_size;
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::max();
    int axisIn = -1;
    float signIn = 0.0f;
    // Each axis narrows [tMin, tMax]; an empty range is a miss. With half 0.5, origin z -2 and
    // direction z 1, t0 is 1.5 and t1 is 2.5, so the normal is (0, 0, -1).
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to these faces would divide by about zero, so only its origin decides.
        if (std::abs(d) < 1e-12f) {
            if (o < -half[axis] || o > half[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (-half[axis] - o) / d;
        float t1 = (half[axis] - o) / d;
        float sign = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tMin) {
            tMin = t0;
            axisIn = axis;
            signIn = sign;
        }
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return false;
        }
    }
    t = tMin;
    normal = glm::vec3(0.0f);
    if (axisIn >= 0) {
        normal[axisIn] = signIn;
    } else {
        normal = -ray.direction;  // the ray starts inside
    }
    return true;
}

}  // namespace eng
