#pragma once

#include "eng/tween/AnimationCurve.h"
#include "eng/tween/Ease.h"
#include "eng/tween/Tween.h"
#include "eng/tween/TweenSettings.h"

namespace Core::UI {

// The ease of one animation, as authored: a custom curve when
// enabledAnimationCurve is set, else a named ease.
struct TweenerEasingData {
    bool enabledAnimationCurve = false;
    eng::AnimationCurve animationCurve;
    eng::Ease ease = eng::TweenSettings::defaultEase;

    // Applies the ease to the tween and returns it.
    eng::Tween DoEase(eng::Tween tween) const
    {
        return enabledAnimationCurve ? tween.SetEase(animationCurve) : tween.SetEase(ease);
    }
};

}  // namespace Core::UI
