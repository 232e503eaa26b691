#pragma once

namespace eng {

// Smooth pseudo-random patterns for procedural wobble, shimmer and layout jitter.
class Noise {
public:
    // Two-dimensional Perlin noise remapped to [0, 1]: the same coordinates
    // always give the same value, whole-number coordinates give 0.5, and
    // nearby coordinates give nearby values. Non-finite coordinates give 0.5.
    static float PerlinNoise(float x, float y);
};

}  // namespace eng
