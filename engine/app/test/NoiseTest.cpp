/*
 * These tests check Perlin noise by its properties rather than by stored values: range,
 * repeatability, small change for a small step, and a fixed 0.5 at whole coordinates and for
 * non-finite input.
 */
#include "eng/app/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng {
namespace {

TEST(NoiseTest, StaysInUnitRangeAndIsSmoothAndRepeatable)
{
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The grid runs from -17 to about 17.4 in x and from 3 to about 29.1 in y, so negative
            // coordinates and many lattice cells are covered.
            const float x = static_cast<float>(i) * 0.173f - 17.0f;
            const float y = static_cast<float>(j) * 0.131f + 3.0f;
            const float n = Noise::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Noise::PerlinNoise(x, y));
            // A step of 0.001 may change the value by at most 0.01, which a jump at a cell border
            // would exceed.
            ASSERT_NEAR(n, Noise::PerlinNoise(x + 0.001f, y), 0.01f);
            lowest = std::fmin(lowest, n);
            highest = std::fmax(highest, n);
        }
    }
    // Not a constant: the pattern spans most of the range.
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
}

TEST(NoiseTest, LatticePointsAndBadInputGiveHalf)
{
    EXPECT_FLOAT_EQ(Noise::PerlinNoise(0.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(Noise::PerlinNoise(3.0f, -7.0f), 0.5f);
    EXPECT_EQ(Noise::PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.5f);
    EXPECT_EQ(Noise::PerlinNoise(1.5f, std::numeric_limits<float>::infinity()), 0.5f);
}

}  // namespace
}  // namespace eng
