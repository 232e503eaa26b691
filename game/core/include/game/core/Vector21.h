#pragma once

#include <glm/vec2.hpp>

namespace Core {

class Vector21 {
public:
    // atan2(y, x), in radians.
    static float Atan2(const glm::vec2& vector);
};

}  // namespace Core
