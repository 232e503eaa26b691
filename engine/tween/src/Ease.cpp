/*
 * Computes easing curves as closed formulas in double precision. The public Evaluate settles NaN
 * and both ends itself and passes only times strictly between 0 and 1 to Eased, which picks the
 * formula. The bounce eases are all built from the one OutBounce helper.
 */
#include "eng/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
// The sine argument is 10x times this, so one full swing takes 0.3 of the duration. The InOut
// variant uses 20x and swings once per 0.225.
constexpr double kElastic = 2.0 * kPi / 3.0;
constexpr double kElasticInOut = 2.0 * kPi / 4.5;

// Four parabolas of equal steepness, each shifted to its own lowest point. Because n is d squared,
// neighbouring arcs meet at exactly 1. For x = 0.5 the second arc applies: x becomes about
// -0.04545 and the result is 0.765625.
double OutBounce(double x)
{
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (x < 1.0 / d) {
        return n * x * x;
    }
    if (x < 2.0 / d) {
        x -= 1.5 / d;
        return n * x * x + 0.75;
    }
    if (x < 2.5 / d) {
        x -= 2.25 / d;
        return n * x * x + 0.9375;
    }
    x -= 2.625 / d;
    return n * x * x + 0.984375;
}

// x is strictly inside (0, 1).
double Eased(Ease ease, double x)
{
    switch (ease) {
        case Ease::Linear:
            return x;
        case Ease::InSine:
            return 1.0 - std::cos(x * kPi / 2.0);
        case Ease::OutSine:
            return std::sin(x * kPi / 2.0);
        case Ease::InOutSine:
            return -(std::cos(kPi * x) - 1.0) / 2.0;
        case Ease::InQuad:
            return x * x;
        case Ease::OutQuad:
            return 1.0 - (1.0 - x) * (1.0 - x);
        case Ease::InOutQuad:
            // The InOut eases run the In shape at double speed and half height up to 0.5, then its
            // point mirror, so the halves meet at 0.5. InOutCubic gives 0.0625 at 0.25 and 0.9375
            // at 0.75.
            return x < 0.5 ? 2.0 * x * x : 1.0 - std::pow(-2.0 * x + 2.0, 2.0) / 2.0;
        case Ease::InCubic:
            return x * x * x;
        case Ease::OutCubic:
            return 1.0 - std::pow(1.0 - x, 3.0);
        case Ease::InOutCubic:
            return x < 0.5 ? 4.0 * x * x * x : 1.0 - std::pow(-2.0 * x + 2.0, 3.0) / 2.0;
        case Ease::InQuart:
            return std::pow(x, 4.0);
        case Ease::OutQuart:
            return 1.0 - std::pow(1.0 - x, 4.0);
        case Ease::InOutQuart:
            return x < 0.5 ? 8.0 * std::pow(x, 4.0) : 1.0 - std::pow(-2.0 * x + 2.0, 4.0) / 2.0;
        case Ease::InQuint:
            return std::pow(x, 5.0);
        case Ease::OutQuint:
            return 1.0 - std::pow(1.0 - x, 5.0);
        case Ease::InOutQuint:
            return x < 0.5 ? 16.0 * std::pow(x, 5.0) : 1.0 - std::pow(-2.0 * x + 2.0, 5.0) / 2.0;
        case Ease::InExpo:
            // This tends to 2^-10, about 0.001, rather than 0 as x nears 0. The exact start comes
            // from the caller's end check.
            return std::pow(2.0, 10.0 * x - 10.0);
        case Ease::OutExpo:
            return 1.0 - std::pow(2.0, -10.0 * x);
        case Ease::InOutExpo:
            return x < 0.5 ? std::pow(2.0, 20.0 * x - 10.0) / 2.0
                           : (2.0 - std::pow(2.0, -20.0 * x + 10.0)) / 2.0;
        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - x * x);
        case Ease::OutCirc:
            return std::sqrt(1.0 - (x - 1.0) * (x - 1.0));
        case Ease::InOutCirc:
            return x < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * x * x)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * x + 2.0, 2.0)) + 1.0) / 2.0;
        case Ease::InBack:
            // The subtracted square outweighs the cube early on, so progress first goes below 0:
            // about -0.088 at x = 0.5.
            return (kBack + 1.0) * x * x * x - kBack * x * x;
        case Ease::OutBack:
            return 1.0 + (kBack + 1.0) * std::pow(x - 1.0, 3.0) + kBack * std::pow(x - 1.0, 2.0);
        case Ease::InOutBack:
            return x < 0.5
                       ? (std::pow(2.0 * x, 2.0) * ((kBackInOut + 1.0) * 2.0 * x - kBackInOut)) / 2.0
                       : (std::pow(2.0 * x - 2.0, 2.0) * ((kBackInOut + 1.0) * (2.0 * x - 2.0) + kBackInOut) +
                          2.0) /
                             2.0;
        case Ease::InElastic:
            // The offset puts the sine at -1 when x = 1, a quarter swing before its zero, so the
            // curve arrives at exactly 1 with full amplitude.
            return -std::pow(2.0, 10.0 * x - 10.0) * std::sin((10.0 * x - 10.75) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0, -10.0 * x) * std::sin((10.0 * x - 0.75) * kElastic) + 1.0;
        case Ease::InOutElastic:
            return x < 0.5
                       ? -(std::pow(2.0, 20.0 * x - 10.0) * std::sin((20.0 * x - 11.125) * kElasticInOut)) /
                             2.0
                       : (std::pow(2.0, -20.0 * x + 10.0) * std::sin((20.0 * x - 11.125) * kElasticInOut)) /
                                 2.0 +
                             1.0;
        case Ease::InBounce:
            // OutBounce turned around in both time and value, so the small bounces come first.
            return 1.0 - OutBounce(1.0 - x);
        case Ease::OutBounce:
            return OutBounce(x);
        case Ease::InOutBounce:
            return x < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * x)) / 2.0 : (1.0 + OutBounce(2.0 * x - 1.0)) / 2.0;
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return x;
}

}  // namespace

float Evaluate(Ease ease, float t)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also returns
    // 0.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return static_cast<float>(Eased(ease, static_cast<double>(t)));
}

}  // namespace eng
