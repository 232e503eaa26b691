/*
 * Measures arc length along y = x * x and finds the x that lies at a given fraction of it. The
 * overloads share a name but differ in result: the one with two arguments returns a length, the
 * others a position on the x axis.
 */
#include "game/core/Parabola.h"

#include <algorithm>
#include <cmath>

namespace Core {

// Adds up the chords of countIter equal steps. The result is positive even when b lies left of a.
float Parabola::GetArcLength(float a, float b)
{
    const float step = (b - a) / static_cast<float>(countIter);
    float length = 0.0f;
    float x0 = a;
    for (int i = 1; i <= countIter; ++i) {
        const float x1 = a + step * static_cast<float>(i);
        const float dx = x1 - x0;
        const float dy = x1 * x1 - x0 * x0;
        length += std::sqrt(dx * dx + dy * dy);
        x0 = x1;
    }
    return length;
}

float Parabola::GetArcLength(float lengthAB, float a, float b, float t)
{
    const float target = lengthAB * std::clamp(t, 0.0f, 1.0f);
    float x = a;
    float step = 1.0f;
    bool lastForward = true;
    for (int round = 0; round < 200; ++round) {
        const float s = GetArcLength(a, x);
        // Both ratios are tested, so the length may be off by about 0.1 percent either way.
        if (a < x && x < b && s / target < 1.001f && target / s < 1.001f) {
            return x;
        }
        // Lengths left of a are positive too, so x < a is needed to turn the search back to the
        // right.
        if (x < b && (s < target || x < a)) {
            if (!lastForward) {
                // The step shrinks only when the direction changes, which closes in on the target
                // after an overshoot.
                step *= 0.618f;
            }
            x += step;
            lastForward = true;
        } else {
            if (lastForward) {
                step *= 0.618f;
            }
            x -= step;
            lastForward = false;
        }
    }
    return x;
}

float Parabola::GetArcLength(float a, float b, float t)
{
    return GetArcLength(GetArcLength(a, b), a, b, t);
}

}  // namespace Core
