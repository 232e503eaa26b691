#pragma once

#include "eng/tween/Ease.h"

namespace eng {

// Process-wide tween defaults, read when a tween is created (changing one
// later leaves existing tweens as they are). Main thread only.
struct TweenSettings {
    // The ease of a tween that never calls SetEase.
    static inline Ease defaultEase = Ease::OutQuad;
};

}  // namespace eng
