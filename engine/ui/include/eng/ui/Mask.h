#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Clips the drawing of its element's children to the shape of the
// element's graphic (its triangles where the texture is not fully
// transparent, rotated or not, through the stencil buffer; also to its
// screen-aligned bounds) and lets pointer hits on them count only inside
// its rectangle, tested in the rectangle's own plane. Masks nest (the
// clip is the intersection; up to 255 deep). Without a graphic it clips to
// the bounds only. On world-space canvases it clips to the rectangle in the
// canvas plane. With showMaskGraphic off the element's own graphic shapes
// the clip but is not seen (it still takes hits).
class Mask : public Component {
public:
    ENG_COMPONENT(Mask)
    bool showMaskGraphic = true;
};

// Clips children to the screen-aligned bounds of its rectangle (a scissor
// test: exact for unrotated rectangles, the fast path), without a graphic
// of its own.
class RectMask2D : public Component {
public:
    ENG_COMPONENT(RectMask2D)
};

}  // namespace eng
