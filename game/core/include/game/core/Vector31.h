#pragma once

#include <glm/vec3.hpp>

namespace Core {

class Vector31 {
public:
    // Each component clamped between the matching components of a and b, in either order.
    static glm::vec3 Clamp(const glm::vec3& value, const glm::vec3& a, const glm::vec3& b);
    // All three components are |value.y|: a uniform scale from the y axis,
    // which is what the destructible platform's blast effect relies on.
    static glm::vec3 Abs(const glm::vec3& value);
    // a + (b - a) * t, t not clamped.
    static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
};

}  // namespace Core
