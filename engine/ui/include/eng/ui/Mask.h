#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Clips the drawing of its element's children to the element's rectangle
// and lets pointer hits on them count only inside it. Masks nest (the
// clip is the intersection). Drawing clips to the screen-aligned bounds of
// the rectangle; hits are tested in the rectangle's own plane. With
// showMaskGraphic off the element's own graphic is not drawn (it still
// takes hits).
class Mask : public Component {
public:
    ENG_COMPONENT(Mask)
    bool showMaskGraphic = true;
};

// The same clipping for children, without a graphic of its own.
class RectMask2D : public Component {
public:
    ENG_COMPONENT(RectMask2D)
};

}  // namespace eng
