/*
 * Produces repeatable pseudo-random numbers, ranges and points from a four-word state. All draws
 * go through NextUInt, so the same seed and the same calls give the same results. Some methods
 * discard draws and try again, so the number consumed per call varies. The shared generator is
 * seeded differently from run to run until InitState or SetState fixes its state.
 */
#include "eng/core/Random.h"

#include "eng/core/Log.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <random>

namespace eng {
namespace {

// Advances x and scrambles it into 64 well-mixed bits, so neighbouring seeds give unrelated
// states.
std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

RandomGenerator::State StateFromSeed(int seed)
{
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    // The scrambling maps different inputs to different outputs, so a and b differ and the state
    // cannot be all zeros.
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    return {{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
             static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)}};
}

bool IsZero(const RandomGenerator::State& state)
{
    return (state.words[0] | state.words[1] | state.words[2] | state.words[3]) == 0;
}

int UnpredictableSeed()
{
    std::uint32_t seed = 0;
    try {
        std::random_device device;
        seed = device();
    } catch (const std::exception&) {
        // No entropy source: the clock is unpredictable enough for gameplay.
    }
    // Mixing in the clock also varies the seed where random_device repeats its sequence.
    seed ^= static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<int>(seed);
}

}  // namespace

RandomGenerator::RandomGenerator(int seed) : m_state(StateFromSeed(seed)) {}

void RandomGenerator::InitState(int seed)
{
    m_state = StateFromSeed(seed);
}

void RandomGenerator::SetState(const State& state)
{
    // From an all-zero state the xor and shift steps produce only zeros, so the generator would
    // return 0 for ever.
    if (IsZero(state)) {
        LogWarning("app", "random state of all zeros replaced by the state of seed 0");
        m_state = StateFromSeed(0);
        return;
    }
    m_state = state;
}

// One step of xoshiro128**. The result is taken from the old state, and the order of the updates
// matters because later lines use words already changed.
std::uint32_t RandomGenerator::NextUInt()
{
    std::array<std::uint32_t, 4>& s = m_state.words;
    const std::uint32_t result = std::rotl(s[1] * 5u, 7) * 9u;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 11);
    return result;
}

float RandomGenerator::value()
{
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive)
{
    // An empty or reversed range returns the lower argument and consumes no draw.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened to 64 bits because the difference can exceed int; the span itself always fits 32
    // bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-shift with rejection of the short first interval: no modulo bias.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    // The high half of the product is the result, the low half decides on rejection. For Range(0,
    // 6), a draw of 3000000000 gives 18000000000, whose high half is 4.
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 modulo span, 4 for a span of 6; low halves 0 to 3 are redrawn so each
        // result is equally likely. It is below span, so the outer test skips the division for
        // most draws with small spans.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::Range(float minInclusive, float maxInclusive)
{
    const float t = value();
    // This form cannot overflow for finite bounds and gives the bounds exactly at t = 0 and 1.
    const float x = (1.0f - t) * minInclusive + t * maxInclusive;
    // Bounds may come in either order; the clamp removes rounding that would step just outside
    // them.
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return x < lo ? lo : (x > hi ? hi : x);
}

glm::vec2 RandomGenerator::insideUnitCircle()
{
    // Draws from the enclosing square until a point falls in the circle, which keeps the points
    // evenly spread; about 79% of tries succeed.
    for (;;) {
        const glm::vec2 p(2.0f * value() - 1.0f, 2.0f * value() - 1.0f);
        if (p.x * p.x + p.y * p.y <= 1.0f) {
            return p;
        }
    }
}

glm::vec3 RandomGenerator::insideUnitSphere()
{
    // The same method in a cube, where about 52% of tries succeed.
    for (;;) {
        const glm::vec3 p(2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
            return p;
        }
    }
}

// Scales an evenly spread inner point to length 1, so no direction is favoured.
glm::vec3 RandomGenerator::onUnitSphere()
{
    for (;;) {
        const glm::vec3 p = insideUnitSphere();
        const float lengthSquared = p.x * p.x + p.y * p.y + p.z * p.z;
        // Points very near the centre would lose precision when scaled up.
        if (lengthSquared > 1e-4f) {
            return p / std::sqrt(lengthSquared);
        }
    }
}

RandomGenerator& Random::Shared()
{
    static RandomGenerator shared(UnpredictableSeed());
    return shared;
}

}  // namespace eng
