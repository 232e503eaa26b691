/*
 * Pins the random generator to fixed sequences and checks the ranges and shapes built on it. Most
 * tests use their own seeded RandomGenerator, so their draws repeat on every run; the static
 * Random functions are compared with such a generator.
 */
#include "eng/core/Random.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace eng {
namespace {

std::vector<std::uint32_t> Draw(RandomGenerator& g, int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(g.NextUInt());
    }
    return out;
}

// Reference values of the published algorithms: a change here breaks every
// saved replay and every seeded level layout.
TEST(RandomTest, MatchesGoldenValues)
{
    RandomGenerator g;
    g.SetState({{1, 2, 3, 4}});
    // The first output follows from the second state word, 2: 2 * 5 = 10, rotated left by 7 bits =
    // 1280, times 9 = 11520.
    EXPECT_EQ(Draw(g, 6), (std::vector<std::uint32_t>{11520, 0, 5927040, 70819200, 2031721883, 1637235492}));

    g.InitState(0);  // splitmix64 from 0: 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4
    // Each 64-bit splitmix64 result fills two state words, low half first: 0xe220a8397b1dcdaf
    // becomes 0x7b1dcdaf, 0xe220a839.
    EXPECT_EQ(g.GetState(), (RandomGenerator::State{{0x7b1dcdaf, 0xe220a839, 0xa1b965f4, 0x6e789e6a}}));

    g.InitState(42);
    EXPECT_EQ(Draw(g, 3), (std::vector<std::uint32_t>{0x69e85a2a, 0xf843fad0, 0x0105185f}));
    g.InitState(42);
    // The same first draw as above, scaled to a float: 0x69e85a2a / 2^32 is about 0.4137.
    EXPECT_FLOAT_EQ(g.value(), 0.413701683f);
    EXPECT_FLOAT_EQ(g.value(), 0.9697873f);
    g.InitState(-7);
    std::vector<int> dice;
    for (int i = 0; i < 6; ++i) {
        dice.push_back(g.Range(0, 100));
    }
    EXPECT_EQ(dice, (std::vector<int>{64, 13, 16, 53, 61, 97}));
}

TEST(RandomTest, SameSeedSameSequenceAndStateReplays)
{
    RandomGenerator a(123);
    RandomGenerator b(123);
    RandomGenerator other(124);
    EXPECT_EQ(Draw(a, 50), Draw(b, 50));
    EXPECT_NE(Draw(a, 50), Draw(other, 50));

    Random::InitState(123);
    RandomGenerator reference(123);
    // Both generators advance in lockstep, so a function that used a different number of draws on
    // one side would upset the comparisons after it.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::value(), reference.value());
        EXPECT_EQ(Random::Range(-5, 5), reference.Range(-5, 5));
    }

    const Random::State saved = Random::GetState();
    const float first = Random::value();
    const glm::vec3 second = Random::onUnitSphere();
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), first);
    EXPECT_EQ(Random::onUnitSphere(), second);
}

TEST(RandomTest, ZeroStateIsReplacedNotStuck)
{
    LogCapture capture;
    RandomGenerator g;
    // An all-zero state would step to itself and give 0 forever, so SetState logs it and takes the
    // state of seed 0 instead.
    g.SetState({});
    EXPECT_TRUE(capture.Contains("all zeros"));
    EXPECT_EQ(g.GetState(), RandomGenerator(0).GetState());
    // A single 0 is a legal output, as the golden sequence shows, so two draws are combined.
    EXPECT_NE(g.NextUInt() | g.NextUInt(), 0u);
}

TEST(RandomTest, IntRangeIsHalfOpenAndCoversEveryValue)
{
    struct Case {
        int min;
        int max;
    };
    for (const Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 4}, Case{10, 17}, Case{-100, -90}}) {
        RandomGenerator g(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // At most 10 values share 2000 draws, so a missing value points to a wrong range and not
        // to bad luck.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }

    RandomGenerator g(9);
    // An empty or reversed int range gives min.
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, -3), 5);
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int; computing it in signed
        // arithmetic would overflow.
        const int v = g.Range(kMin, kMax);
        ASSERT_LT(v, kMax);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, FloatRangesStayInsideInclusiveBounds)
{
    RandomGenerator g(11);
    double sum = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        // Unlike the int version, the float version accepts its bounds in either order.
        const float r = g.Range(2.5f, -1.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
    }
    // The mean of 20000 uniform draws strays by about 0.002, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    EXPECT_EQ(g.Range(3.0f, 3.0f), 3.0f);
    const float huge = std::numeric_limits<float>::max();
    for (int i = 0; i < 100; ++i) {
        // huge - (-huge) overflows to infinity, so the result must not be built from that
        // difference.
        ASSERT_TRUE(std::isfinite(g.Range(-huge, huge)));
    }

    // Both ends of [0, 1] are reachable: states whose next output is 0 and 0xffffffff.
    RandomGenerator ends;
    ends.SetState({{0, 0, 0, 1}});
    EXPECT_EQ(ends.value(), 0.0f);
    // 0x831c71c7 * 5 is 0x8f8e38e3 in 32 bits, rotated left by 7 is 0xc71c71c7, and times 9 is
    // 0xffffffff. The state is set again below because each draw moves it on.
    ends.SetState({{0, 0x831c71c7, 0, 0}});
    EXPECT_EQ(ends.value(), 1.0f);
    ends.SetState({{0, 0x831c71c7, 0, 0}});
    EXPECT_EQ(ends.Range(-2.0f, 7.0f), 7.0f);
}

TEST(RandomTest, GeometricDrawsLieInTheirShapes)
{
    RandomGenerator g(5);
    std::set<float> xs;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec2 c = g.insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        const glm::vec3 in = g.insideUnitSphere();
        ASSERT_LE(in.x * in.x + in.y * in.y + in.z * in.z, 1.0f);
        const glm::vec3 on = g.onUnitSphere();
        ASSERT_NEAR(std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1.0f, 1e-5f);
        xs.insert(on.x);
    }
    // Guards against a generator that keeps returning a few valid points; a small number of equal
    // floats is tolerated.
    EXPECT_GT(xs.size(), 1900u);
}

}  // namespace
}  // namespace eng
