/*
 * Covers the small stateless helpers: shuffling, layer masks, text numbering, clamping, parabola
 * length, gradient blending and adding a component on demand. The tests are independent of each
 * other and compare results with values worked out by hand or rebuilt step by step. Random results
 * are made repeatable by seeding the generator.
 */
#include "game/core/CollectionHelper.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Gradient.h"
#include "game/core/Mathf1.h"
#include "game/core/Parabola.h"
#include "game/core/SceneObjectExtensions.h"
#include "game/core/Vector31.h"

#include "eng/core/Random.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(CollectionHelperTest, ShuffleKeepsLockedElementsAndFollowsTheGenerator)
{
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);

    std::vector<int> untouched = list;
    eng::RandomGenerator unused(3);
    const auto stateBefore = unused.GetState();
    // The last argument is how many leading elements stay in place; here it equals the list size.
    Core::CollectionHelper::Shuffle(untouched, unused, 10);
    EXPECT_EQ(untouched, list);
    EXPECT_EQ(unused.GetState(), stateBefore) << "nothing drawn when every element is locked";

    std::vector<int> a = list;
    std::vector<int> b = list;
    eng::RandomGenerator first(42);
    eng::RandomGenerator second(42);
    Core::CollectionHelper::Shuffle(a, first, 3);
    Core::CollectionHelper::Shuffle(b, second, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ((std::vector<int>(a.begin(), a.begin() + 3)), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), list.begin()));

    // One draw per position in [i, count), in order.
    eng::RandomGenerator replay(42);
    std::vector<int> manual = list;
    // Rebuilds the shuffle by hand with the same seed. Position i swaps with an index from i to 9,
    // so the locked positions 0 to 2 are never picked. An extra draw or another order of draws
    // would change the result.
    for (int i = 3; i < 10; ++i) {
        std::swap(manual[static_cast<std::size_t>(i)], manual[static_cast<std::size_t>(replay.Range(i, 10))]);
    }
    EXPECT_EQ(a, manual);

    // An empty list gives the default value of the element type, which is 0 for int.
    EXPECT_EQ(Core::CollectionHelper::RandomOne(std::vector<int>{}), 0);
    EXPECT_EQ(Core::CollectionHelper::RandomOne(std::vector<int>{7}), 7);
}

TEST(ExtensionMethodsTest, MasksNumbersAndTexts)
{
    // The layer number wraps at 32, so 33 means bit 1: the mask 0b10 has it and 0b01 does not.
    EXPECT_TRUE(Fizzwick::ExtensionMethods::ContainsLayer(0b10, 33));
    EXPECT_FALSE(Fizzwick::ExtensionMethods::ContainsLayer(0b01, 33));
    EXPECT_TRUE(Fizzwick::ExtensionMethods::ContainsLayer(0x80000000u, 31));

    const struct {
        const char* text;
        // Text without a final number gets a space and 1, even when it is empty. Leading zeros
        // keep their width, so 007 becomes 008, while 9 grows to 10.
        const char* expected;
    } rows[] = {{"Level", "Level 1"}, {"Level9", "Level10"}, {"Pot007", "Pot008"}, {"12", "13"}, {"", " 1"}};
    for (const auto& row : rows) {
        EXPECT_EQ(Fizzwick::ExtensionMethods::IncrementEndNumber(row.text), row.expected) << row.text;
    }
    // The digits come out lowest first: 409 gives 9, 0, 4.
    EXPECT_EQ(Fizzwick::ExtensionMethods::ToArray(409), (std::vector<int>{9, 0, 4}));
    // Element i sets bit i, so true, false, true is 1 + 4 = 5. MaskContains below reads the same
    // layout: bit 2 is set in 5.
    EXPECT_EQ(Fizzwick::ExtensionMethods::GetBitmask({true, false, true}), 5);
    EXPECT_TRUE(Fizzwick::ExtensionMethods::MaskContains(5, 2));
    EXPECT_FALSE(Fizzwick::ExtensionMethods::MaskContains(5, 31));
}

TEST(MathHelpersTest, InverseLerpClampArcLength)
{
    EXPECT_FLOAT_EQ(Core::Mathf1::InverseLerpUnclamped(0, 10, 15), 1.5f);
    // With equal ends the range is zero, and the result is that shared bound instead of a division
    // by zero.
    EXPECT_FLOAT_EQ(Core::Mathf1::InverseLerpUnclamped(3, 3, 7), 3.0f);

    const glm::vec3 value(5, -5, 0.5f);
    const glm::vec3 low(0, 0, 0);
    const glm::vec3 high(1, 2, 3);
    EXPECT_EQ(Core::Vector31::Clamp(value, low, high), glm::vec3(1, 0, 0.5f));
    // Swapping the bounds gives the same result, so each axis sorts its own pair first.
    EXPECT_EQ(Core::Vector31::Clamp(value, high, low), glm::vec3(1, 0, 0.5f));
    EXPECT_EQ(Core::Vector31::Abs(glm::vec3(1, -2, 3)), glm::vec3(1, 2, 3));
    EXPECT_EQ(Core::Vector31::Abs(glm::vec3(-0.5f, 0, -7)), glm::vec3(0.5f, 0, 7));

    // y = x^2 from 0 to 1: (2*sqrt(5) + asinh(2)) / 4.
    EXPECT_NEAR(Core::Parabola::GetArcLength(0.0f, 1.0f), 1.4789f, 1e-3f);
    // The third argument is a share of the length, and the result is the x where that share is
    // reached. Measuring from 0 to that x must give half of the full length again.
    const float half = Core::Parabola::GetArcLength(0.0f, 1.0f, 0.5f);
    EXPECT_NEAR(Core::Parabola::GetArcLength(0.0f, half), 1.4789f / 2, 2e-3f);
}

TEST(GradientLerpTest, BlendsAtTheUnionOfKeyTimes)
{
    const eng::Gradient a({{eng::Color(0, 0, 0, 1), 0.0f}, {eng::Color(1, 1, 1, 1), 1.0f}},
                          {{1.0f, 0.0f}, {1.0f, 1.0f}});
    // The colour key at 0.5 is listed last on purpose of order: the blend must not depend on keys
    // being given sorted by time.
    const eng::Gradient b(
        {{eng::Color(1, 0, 0, 1), 0.0f}, {eng::Color(0, 0, 1, 1), 1.0f}, {eng::Color(0, 1, 0, 1), 0.5f}},
        {{0.0f, 0.0f}, {0.0f, 1.0f}});
    const eng::Gradient mixed = Util::Gradient::Lerp(a, b, 0.5f);
    ASSERT_EQ(mixed.colorKeys().size(), 3u);
    // The alpha keys of both inputs lie at 0 and 1 only, so the third one comes from the colour
    // key at 0.5.
    ASSERT_EQ(mixed.alphaKeys().size(), 3u);
    const eng::Color start = mixed.Evaluate(0.0f);
    EXPECT_FLOAT_EQ(start.r, 0.5f);
    EXPECT_FLOAT_EQ(start.a, 0.5f);
    // 0.5 exists only in b; a is evaluated there (grey 0.5).
    const eng::Color middle = mixed.Evaluate(0.5f);
    // At 0.5 a is grey 0.5 and b is pure green, so green is (0.5 + 1) / 2 = 0.75 and red is (0.5 +
    // 0) / 2 = 0.25.
    EXPECT_FLOAT_EQ(middle.g, 0.75f);
    EXPECT_FLOAT_EQ(middle.r, 0.25f);

    // Two colour keys, as many as a has, although b has three.
    EXPECT_EQ(Util::Gradient::LerpNoColor(a, b, 2.0f).colorKeys().size(), 2u);
}

class Marker : public eng::Component {
public:
    ENG_COMPONENT(Marker)
};

TEST(SceneObjectExtensionsTest, GetOrAddAddsOnce)
{
    eng::World world;
    eng::SceneObject& object = world.CreateObject("Pin");
    Marker& first = Core::SceneObjectExtensions::GetOrAddComponent<Marker>(object);
    EXPECT_EQ(&Core::SceneObjectExtensions::GetOrAddComponent<Marker>(object), &first);
    EXPECT_EQ(object.GetComponents<Marker>().size(), 1u);
}

}  // namespace
