/*
 * Gives a vector's angle in radians, measured from the positive x axis.
 */
#include "game/core/Vector21.h"

#include <cmath>

namespace Core {

float Vector21::Atan2(const glm::vec2& vector)
{
    return std::atan2(vector.y, vector.x);
}

}  // namespace Core
