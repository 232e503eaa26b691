#include "eng/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using eng::Ease;

struct EaseSamples {
    Ease ease;
    // The closed-form values at t = 0.25, 0.5 and 0.75.
    std::array<double, 3> values;
};

// Computed in double precision from the standard formulas (Back: 1.70158,
// Elastic: period 1/3, InOut period 0.45 of each half; Bounce: 7.5625 / 2.75).
const std::vector<EaseSamples> kSamples = {
    {Ease::Linear, {0.25, 0.5, 0.75}},
    {Ease::InSine, {0.0761204675, 0.292893219, 0.617316568}},
    {Ease::OutSine, {0.382683432, 0.707106781, 0.923879533}},
    {Ease::InOutSine, {0.146446609, 0.5, 0.853553391}},
    {Ease::InQuad, {0.0625, 0.25, 0.5625}},
    {Ease::OutQuad, {0.4375, 0.75, 0.9375}},
    {Ease::InOutQuad, {0.125, 0.5, 0.875}},
    {Ease::InCubic, {0.015625, 0.125, 0.421875}},
    {Ease::OutCubic, {0.578125, 0.875, 0.984375}},
    {Ease::InOutCubic, {0.0625, 0.5, 0.9375}},
    {Ease::InQuart, {0.00390625, 0.0625, 0.31640625}},
    {Ease::OutQuart, {0.68359375, 0.9375, 0.99609375}},
    {Ease::InOutQuart, {0.03125, 0.5, 0.96875}},
    {Ease::InQuint, {0.0009765625, 0.03125, 0.237304688}},
    {Ease::OutQuint, {0.762695312, 0.96875, 0.999023438}},
    {Ease::InOutQuint, {0.015625, 0.5, 0.984375}},
    {Ease::InExpo, {0.00552427173, 0.03125, 0.176776695}},
    {Ease::OutExpo, {0.823223305, 0.96875, 0.994475728}},
    {Ease::InOutExpo, {0.015625, 0.5, 0.984375}},
    {Ease::InCirc, {0.0317541634, 0.133974596, 0.338562172}},
    {Ease::OutCirc, {0.661437828, 0.866025404, 0.968245837}},
    {Ease::InOutCirc, {0.0669872981, 0.5, 0.933012702}},
    {Ease::InBack, {-0.0641365625, -0.0876975, 0.182590312}},
    {Ease::OutBack, {0.817409688, 1.0876975, 1.06413656}},
    {Ease::InOutBack, {-0.0996818437, 0.5, 1.09968184}},
    {Ease::InElastic, {-0.00552427173, -0.015625, 0.0883883476}},
    {Ease::OutElastic, {0.911611652, 1.015625, 1.00552427}},
    {Ease::InOutElastic, {0.0119694444, 0.5, 0.988030556}},
    {Ease::InBounce, {0.02734375, 0.234375, 0.52734375}},
    {Ease::OutBounce, {0.47265625, 0.765625, 0.97265625}},
    {Ease::InOutBounce, {0.1171875, 0.5, 0.8828125}},
};

TEST(EaseTest, MatchesClosedFormsAndEndsExactlyAtZeroAndOne)
{
    ASSERT_EQ(kSamples.size(), static_cast<std::size_t>(eng::kEaseCount));
    for (std::size_t i = 0; i < kSamples.size(); ++i) {
        const EaseSamples& row = kSamples[i];
        SCOPED_TRACE(testing::Message() << "ease #" << static_cast<int>(row.ease));
        EXPECT_EQ(static_cast<std::size_t>(row.ease), i);  // one row per ease, in order
        EXPECT_EQ(eng::Evaluate(row.ease, 0.0f), 0.0f);
        EXPECT_EQ(eng::Evaluate(row.ease, 1.0f), 1.0f);
        const float t[] = {0.25f, 0.5f, 0.75f};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(eng::Evaluate(row.ease, t[k]), row.values[k], 1e-6) << "t=" << t[k];
        }
    }
}

TEST(EaseTest, ClampsTimeOutsideUnitRange)
{
    for (const EaseSamples& row : kSamples) {
        EXPECT_EQ(eng::Evaluate(row.ease, -0.5f), 0.0f);
        EXPECT_EQ(eng::Evaluate(row.ease, 2.0f), 1.0f);
        EXPECT_EQ(eng::Evaluate(row.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
    EXPECT_EQ(eng::Evaluate(static_cast<Ease>(999), 0.25f), 0.25f);
}

}  // namespace
