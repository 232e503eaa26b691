/*
 * Samples glm's Perlin noise, shifted and clamped from around -1..1 into 0..1; non-finite
 * coordinates give the midpoint 0.5.
 */
#include "eng/app/Noise.h"

#include <cmath>

#include <glm/gtc/noise.hpp>
#include <glm/vec2.hpp>

namespace eng {

float Noise::PerlinNoise(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const float n = 0.5f + 0.5f * glm::perlin(glm::vec2(x, y));
    return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

}  // namespace eng
