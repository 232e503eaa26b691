#pragma once

#include "eng/render/Rect.h"
#include "eng/scene/Component.h"

namespace eng {

// Fits its element to the screen's safe area (the part not under notches
// or system bars). Put it on a direct child of a screen-space canvas; the
// layout pass sets its anchors to the safe area and its offsets to zero.
class SafeArea : public Component {
public:
    ENG_COMPONENT(SafeArea)

    // The safe area in screen pixels from the lower-left corner, written by
    // the window front end or a test. A zero-size rectangle (the default)
    // means the whole screen.
    static inline Rect screenSafeArea{};

    // Applies the safe area of a screen of that size.
    void Apply(int screenWidth, int screenHeight);
};

}  // namespace eng
