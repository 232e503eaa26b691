#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

// A pseudo-random stream (xoshiro128**, seeded through splitmix64). It uses
// only integer arithmetic and correctly rounded float operations, so a seed
// gives the same values on every platform, compiler and standard library.
// One generator is not thread-safe; give each thread its own.
class RandomGenerator {
public:
    // The complete generator state, for saving and replaying a stream.
    struct State {
        std::array<std::uint32_t, 4> words{};
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomGenerator(int seed = 0);

    // Restarts the stream: equal seeds give equal sequences.
    void InitState(int seed);
    State GetState() const { return m_state; }
    // An all-zero state would repeat zero forever: it is logged and replaced
    // by the state of seed 0.
    void SetState(const State& state);

    // Uniform over all 32-bit values.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when
    // maxExclusive <= minInclusive. Unbiased over the whole int range.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive], both ends included; the bounds
    // may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // A point uniform in the disc of radius 1 (boundary included).
    glm::vec2 insideUnitCircle();
    // A point uniform on the sphere of radius 1.
    glm::vec3 onUnitSphere();
    // A point uniform in the ball of radius 1 (boundary included).
    glm::vec3 insideUnitSphere();

private:
    State m_state;
};

// The engine's shared generator: one RandomGenerator behind static calls. It
// starts from an unpredictable seed; call InitState for a repeatable run
// (tests, replays). Main thread only: worker threads own a RandomGenerator.
class Random {
public:
    using State = RandomGenerator::State;

    static void InitState(int seed) { Shared().InitState(seed); }
    static State GetState() { return Shared().GetState(); }
    static void SetState(const State& state) { Shared().SetState(state); }

    static float value() { return Shared().value(); }
    static int Range(int minInclusive, int maxExclusive)
    {
        return Shared().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive)
    {
        return Shared().Range(minInclusive, maxInclusive);
    }
    static glm::vec2 insideUnitCircle() { return Shared().insideUnitCircle(); }
    static glm::vec3 onUnitSphere() { return Shared().onUnitSphere(); }
    static glm::vec3 insideUnitSphere() { return Shared().insideUnitSphere(); }

    // The generator behind the static calls.
    static RandomGenerator& Shared();
};

}  // namespace eng
