#include "eng/tween/AnimationCurve.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using eng::AnimationCurve;
using eng::Keyframe;

TEST(AnimationCurveTest, FactoriesEvaluateInsideAndClampOutside)
{
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 15.0f);
    EXPECT_EQ(line.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(line.Evaluate(3.0f), 20.0f);
    EXPECT_EQ(line.Evaluate(9.0f), 20.0f);

    // Flat tangents give the smoothstep 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 2.0f, 2.0f, 4.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 2.0f + 2.0f * 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.5f), 2.0f + 2.0f * 0.84375f);

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe{1.0f, 7.0f}}).Evaluate(-3.0f), 7.0f);
}

TEST(AnimationCurveTest, TangentsShapeSegmentsAndInfiniteTangentHolds)
{
    // Slope 2 leaving the first key, flat into the second: at the middle,
    // h10 * dt * m0 + h01 * v1 = 0.125 * 2 * 2 + 0.5 * 1.
    const AnimationCurve curve({Keyframe{0.0f, 0.0f, 0.0f, 2.0f}, Keyframe{2.0f, 1.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve stepped(
        {Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f}, Keyframe{2.0f, 6.0f}});
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1.5f), 5.5f);
}

TEST(AnimationCurveTest, SortsKeysAndRejectsBadOnes)
{
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationCurve curve(
        {Keyframe{2.0f, 20.0f}, Keyframe{nan, 1.0f}, Keyframe{0.0f, 0.0f}, Keyframe{2.0f, 99.0f}});
    eng::Log::SetStderrEnabled(true);
    ASSERT_EQ(curve.keys().size(), 2u);
    EXPECT_EQ(curve.startTime(), 0.0f);
    EXPECT_EQ(curve.endTime(), 2.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 20.0f);  // the first of the keys sharing a time is kept
    EXPECT_TRUE(log.Contains("non-finite"));
    EXPECT_TRUE(log.Contains("sharing a time"));

    EXPECT_EQ(curve.AddKey(Keyframe{1.0f, 10.0f}), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{1.0f, 11.0f}), -1);
    EXPECT_EQ(curve.AddKey(Keyframe{nan, 0.0f}), -1);
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(curve.keys().size(), 3u);
}

}  // namespace
