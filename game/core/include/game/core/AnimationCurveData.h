#pragma once

#include "eng/tween/AnimationCurve.h"

#include <utility>

namespace Core::UI {

// An authored curve and how long to play it (seconds).
class AnimationCurveData {
public:
    AnimationCurveData() = default;
    AnimationCurveData(float timeEnd, eng::AnimationCurve animation)
        : m_timeEnd(timeEnd), m_animation(std::move(animation))
    {
    }

    float TimeEnd() const { return m_timeEnd; }
    const eng::AnimationCurve& Animation() const { return m_animation; }

private:
    float m_timeEnd = 0.0f;
    eng::AnimationCurve m_animation;
};

}  // namespace Core::UI
