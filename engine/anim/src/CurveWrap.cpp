/*
 * Evaluates curves outside their key range by folding the time back into it. Clamped sides, times
 * inside the range and unusable inputs go to the curve unchanged.
 */
#include "eng/anim/CurveWrap.h"

#include <cmath>

namespace eng {
namespace {

// Maps a time outside [start, end] back into it.
float WrapTime(float time, float start, float end, CurveWrapMode mode)
{
    const float span = end - start;
    const float offset = time - start;
    if (mode == CurveWrapMode::Loop) {
        float r = std::fmod(offset, span);
        // fmod keeps the sign of its first argument, so times before start give a negative
        // remainder. With start 1, span 2 and time 0.5, -0.5 becomes 1.5 and the result is 2.5.
        if (r < 0.0f) {
            r += span;
        }
        return start + r;
    }
    // PingPong: a period of two spans, the second run backwards.
    float r = std::fmod(offset, 2.0f * span);
    if (r < 0.0f) {
        r += 2.0f * span;
    }
    return r <= span ? start + r : start + (2.0f * span - r);
}

}  // namespace

float EvaluateWrapped(const AnimationCurve& curve, float time, CurveWrapMode pre, CurveWrapMode post)
{
    const auto& keys = curve.keys();
    if (keys.size() < 2 || !std::isfinite(time)) {
        return curve.Evaluate(time);
    }
    const float start = keys.front().time;
    const float end = keys.back().time;
    // A zero span would make fmod return NaN.
    if (!(end > start)) {
        return curve.Evaluate(time);
    }
    if (time < start && pre != CurveWrapMode::Clamp) {
        return curve.Evaluate(WrapTime(time, start, end, pre));
    }
    if (time > end && post != CurveWrapMode::Clamp) {
        return curve.Evaluate(WrapTime(time, start, end, post));
    }
    return curve.Evaluate(time);
}

}  // namespace eng
