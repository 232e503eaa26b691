/*
 * Component-wise helpers for three-component vectors.
 */
#include "game/core/Vector31.h"

#include <algorithm>
#include <cmath>

namespace Core {

glm::vec3 Vector31::Clamp(const glm::vec3& value, const glm::vec3& a, const glm::vec3& b)
{
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        // The bounds may come in either order on each axis; std::clamp needs the lower one first.
        result[i] = std::clamp(value[i], std::min(a[i], b[i]), std::max(a[i], b[i]));
    }
    return result;
}

glm::vec3 Vector31::Abs(const glm::vec3& value)
{
    return {std::fabs(value.x), std::fabs(value.y), std::fabs(value.z)};
}

glm::vec3 Vector31::LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t)
{
    // With t at 1.5, going from 0 to 10 gives 15.
    return a + (b - a) * t;
}

}  // namespace Core
