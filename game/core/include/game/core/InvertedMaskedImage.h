#pragma once

#include "eng/ui/Image.h"

namespace Game::UI {

// An image that shows only where the mask above it does not cover it: the
// opposite of a plain masked child (see eng::Graphic::maskInverted), e.g. a
// dimming layer with a hole cut by its parent mask.
class InvertedMaskedImage : public eng::Image {
public:
    ENG_COMPONENT(InvertedMaskedImage)

    // The stencil comparison "not equal", as the image's material names it.
    static constexpr int kStencilNotEqual = 6;

    InvertedMaskedImage() { maskInverted = true; }

    int StencilComparison() const { return kStencilNotEqual; }
};

}  // namespace Game::UI
