#pragma once

#include <glm/vec3.hpp>

namespace Core {

class Vector31 {
public:
    // Each component clamped between the matching components of a and b, in either order.
    static glm::vec3 Clamp(const glm::vec3& value, const glm::vec3& a, const glm::vec3& b);
    // Each component's absolute value: |x|, |y|, |z|.
    static glm::vec3 Abs(const glm::vec3& value);
    // a + (b - a) * t, t not clamped.
    static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
};

}  // namespace Core
