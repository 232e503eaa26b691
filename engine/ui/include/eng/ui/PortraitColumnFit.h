#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Keeps a screen canvas of the 1080 x 1920 reference to a centred 9:16
// column: on a window wider than 9:16 the canvas follows the height (the
// reference height fills the window, the sides are free), otherwise the
// width (the reference width fills it and the height grows). Content
// anchored at the centre and at most 1080 units wide so stays inside the
// column on every window shape. Put it on the canvas object; it refits
// when it wakes and every frame after Update.
class PortraitColumnFit : public Component {
public:
    ENG_COMPONENT(PortraitColumnFit)
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace eng
