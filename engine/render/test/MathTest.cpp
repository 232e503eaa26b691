/*
 * Tests the small value types behind rendering: boxes, planes, colours, keyed curves and
 * gradients. Each test builds its own values and shares no state, so the order of running does not
 * matter. Blended and rotated results are compared within 1e-5, since they pass through rounding.
 */
#include "eng/render/AnimationCurve.h"
#include "eng/render/Bounds.h"
#include "eng/render/Color.h"
#include "eng/render/Gradient.h"
#include "eng/render/Ray.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

TEST(Bounds, EmptyBoxTakesFirstPointAndTransformsAsTheEightCorners)
{
    // A box without points is not the same as a box of zero size. After the first point the size
    // is still zero, but empty is false. If the default counted as a point at the origin, the box
    // would stretch from there to (1, 2, 3).
    eng::Bounds b;
    EXPECT_TRUE(b.empty);
    b.Encapsulate(glm::vec3(1, 2, 3));
    EXPECT_FALSE(b.empty);
    EXPECT_EQ(b.size(), glm::vec3(0.0f));
    b.Encapsulate(glm::vec3(-1, 0, 3));
    EXPECT_EQ(b.min(), glm::vec3(-1, 0, 3));
    EXPECT_EQ(b.max(), glm::vec3(1, 2, 3));

    // A 2 x 1 box turned 90 degrees about z and moved becomes 1 x 2.
    eng::Bounds box(glm::vec3(0.0f), glm::vec3(2, 1, 0));
    // Matrices apply from right to left, so the box turns about the origin and then moves. The
    // other way round, its centre would end at (0, 5, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) *
                  glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    eng::Bounds t = box.Transformed(m);
    EXPECT_NEAR(t.center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(t.size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.size().y, 2.0f, 1e-5f);
    // An empty box stays empty when transformed, and it meets nothing, not even a box that covers
    // the origin.
    EXPECT_TRUE(eng::Bounds().Transformed(m).empty);
    EXPECT_FALSE(eng::Bounds().Intersects(box));
}

TEST(Plane, RaycastHitsInFrontOnlyAndMissesParallelRays)
{
    // The plane passes through the origin and faces -z. The ray starts at z = -10 with a direction
    // of length one, so d is the plain distance, 10.
    eng::Plane level(glm::vec3(0, 0, -1), glm::vec3(0.0f));
    float d = 0.0f;
    EXPECT_TRUE(level.Raycast({{0, 1, -10}, {0, 0, 1}}, d));
    EXPECT_FLOAT_EQ(d, 10.0f);
    EXPECT_FALSE(level.Raycast({{0, 1, -10}, {0, 0, -1}}, d));  // behind
    EXPECT_FALSE(level.Raycast({{0, 1, -10}, {1, 0, 0}}, d));   // parallel
}

TEST(Color, HsvRoundTripsAndHueWraps)
{
    struct Case {
        eng::Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn: green, at 120 degrees, is 1/3. Grey has no hue, and its
    // equal channels must give 0 rather than a division by zero.
    const Case cases[] = {
        {{1, 0, 0}, 0.0f, 1.0f, 1.0f},
        {{0, 1, 0}, 1.0f / 3.0f, 1.0f, 1.0f},
        {{0, 0, 0.5f}, 2.0f / 3.0f, 1.0f, 0.5f},
        {{0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        float h, s, v;
        c.rgb.ToHsv(h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        eng::Color back = eng::Color::FromHsv(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    }
    // A hue of 1.5 wraps to 0.5, which is cyan, with green and blue both full.
    eng::Color wrapped = eng::Color::FromHsv(1.5f, 1, 1);  // the opposite of red
    EXPECT_NEAR(wrapped.g, 1.0f, 1e-5f);
    EXPECT_NEAR(wrapped.b, 1.0f, 1e-5f);
    // Alpha is the lowest byte: 0x80 is 128.
    EXPECT_EQ(eng::Color::FromHexWithAlpha(0xFF000080u).a, 128.0f / 255.0f);
}

TEST(AnimationCurve, HermiteBetweenKeysAndWrapModes)
{
    eng::AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);

    // The arguments are start time, start value, end time and end value. The line climbs 2 per
    // unit of time, so 0.5 gives 1.
    eng::AnimationCurve line = eng::AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-5f);
    EXPECT_EQ(line.Evaluate(-1.0f), 0.0f);  // clamped
    EXPECT_EQ(line.Evaluate(5.0f), 4.0f);

    eng::AnimationCurve ease = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat tangents start slowly

    // The keys span 0 to 2. Loop takes 2.5 to 0.5, where the value is 1; PingPong runs back from
    // the end to 1.5, where it is 3.
    line.postWrapMode = eng::WrapMode::Loop;
    EXPECT_NEAR(line.Evaluate(2.5f), 1.0f, 1e-5f);
    line.postWrapMode = eng::WrapMode::PingPong;
    EXPECT_NEAR(line.Evaluate(2.5f), 3.0f, 1e-5f);
    line.preWrapMode = eng::WrapMode::Loop;
    // Loop takes -0.5 to 1.5, which gives 3. The mode after the last key is still PingPong; used
    // here, it would give 1.
    EXPECT_NEAR(line.Evaluate(-0.5f), 3.0f, 1e-5f);

    eng::AnimationCurve keys;
    keys.AddKey(1.0f, 10.0f);
    keys.AddKey(0.0f, 0.0f);  // inserted before
    EXPECT_EQ(keys.keys().front().time, 0.0f);
    EXPECT_EQ(keys.length(), 2);
}

TEST(Gradient, BlendFixedAndLerp)
{
    eng::Gradient none;
    EXPECT_EQ(none.Evaluate(0.3f), eng::Color::White());

    // Colour keys and alpha keys are separate lists, each with its own times.
    eng::Gradient g({{eng::Color::Red(), 0.0f}, {eng::Color::Blue(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    eng::Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    g.mode = eng::GradientMode::Fixed;
    // Fixed does not blend: between two keys it takes the later one, here blue.
    EXPECT_EQ(g.Evaluate(0.5f).b, 1.0f);

    eng::Gradient white = eng::Gradient::TwoColors(eng::Color::White(), eng::Color::White());
    eng::Gradient black = eng::Gradient::TwoColors(eng::Color::Black(), eng::Color(0, 0, 0, 0));
    // At time 1 the second gradient is black and fully transparent, so a quarter of the way from
    // white leaves 0.75 in both red and alpha.
    eng::Color quarter = eng::Gradient::Lerp(white, black, 0.25f).Evaluate(1.0f);
    EXPECT_NEAR(quarter.r, 0.75f, 1e-5f);
    EXPECT_NEAR(quarter.a, 0.75f, 1e-5f);
}

}  // namespace
