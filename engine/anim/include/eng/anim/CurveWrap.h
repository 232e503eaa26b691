#pragma once

#include "eng/tween/AnimationCurve.h"

namespace eng {

// What a curve does before its first key (pre) or after its last key (post).
enum class CurveWrapMode {
    Clamp,     // hold the end key's value
    Loop,      // repeat the key span
    PingPong,  // repeat the key span, every other pass backwards
};

// Evaluates the curve with the given wrap modes outside its key span. A curve
// with fewer than two keys, or keys spanning no time, behaves as Clamp. Never
// allocates.
float EvaluateWrapped(const AnimationCurve& curve, float time, CurveWrapMode pre, CurveWrapMode post);

}  // namespace eng
