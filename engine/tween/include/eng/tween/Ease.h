#pragma once

namespace eng {

// The standard easing curves. Each maps normalized time in [0, 1] to eased
// progress, 0 at the start and 1 at the end; Back and Elastic overshoot in
// between. Back overshoots by 1.70158 (10%), Elastic uses a period of a third
// of the duration (InOutElastic: 0.45 of half the duration).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The number of Ease values, for validating values read from data.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress at normalized time t. t is clamped to [0, 1] (NaN reads as
// 0), and the ends are exact: Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for
// every ease. A value outside the enum evaluates as Linear.
float Evaluate(Ease ease, float t);

}  // namespace eng
