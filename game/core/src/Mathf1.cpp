/*
 * Finds where value lies between a and b without clamping: a = 10, b = 20, value = 25 gives 1.5.
 */
#include "game/core/Mathf1.h"

#include <cmath>
#include <limits>

namespace Core {

float Mathf1::InverseLerpUnclamped(float a, float b, float value)
{
    if (std::fabs(a - b) <= std::numeric_limits<float>::denorm_min()) {
        return a;
    }
    return (value - a) / (b - a);
}

}  // namespace Core
