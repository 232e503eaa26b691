#pragma once

#include "eng/render/Gradient.h"

namespace Util {

// Blends of colour gradients.
class Gradient {
public:
    // A new gradient keyed at every key time of a and b (colour keys first,
    // then alpha keys, each time once in order of first appearance), its
    // colour at each time blended from a's toward b's by t (clamped to [0, 1]).
    static eng::Gradient Lerp(const eng::Gradient& a, const eng::Gradient& b, float t);
    // Key times from the colour keys only.
    static eng::Gradient LerpNoAlpha(const eng::Gradient& a, const eng::Gradient& b, float t);
    // Key times from the alpha keys only.
    static eng::Gradient LerpNoColor(const eng::Gradient& a, const eng::Gradient& b, float t);
    static eng::Gradient Lerp(const eng::Gradient& a, const eng::Gradient& b, float t, bool noAlpha,
                              bool noColor);
};

}  // namespace Util
