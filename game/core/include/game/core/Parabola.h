#pragma once

namespace Core {

// Arc lengths on the parabola y = x * x.
class Parabola {
public:
    // Chords used to measure an arc.
    static constexpr int countIter = 100;

    // Length from x = a to x = b (a below b), summed over countIter equal chords in x.
    static float GetArcLength(float a, float b);
    // The x in [a, b] at which the arc from a reaches the fraction t (clamped
    // to [0, 1]) of lengthAB, found by a step search of at most 200 rounds.
    static float GetArcLength(float lengthAB, float a, float b, float t);
    // The same search with lengthAB the arc length from a to b.
    static float GetArcLength(float a, float b, float t);
};

}  // namespace Core
