#pragma once

#include "eng/core/Signal.h"

namespace eng {

// The player's "back" action: Escape on the desktop (the window reports
// it), a phone's back button elsewhere. A press is held until the frame
// loop's input phase calls BeginFrame; that frame then sees it through
// pressedThisFrame, and OnPressed is sent from BeginFrame, so listeners run
// inside the frame like every other input. Tests press it with Press.
// Main thread only.
class BackKey {
public:
    static void Press();
    static void BeginFrame();
    static bool pressedThisFrame();
    static Signal<>& OnPressed();
    // Drops a pending press and this frame's (tests, scene resets).
    static void Reset();
};

}  // namespace eng
