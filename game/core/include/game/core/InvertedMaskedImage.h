#pragma once

#include "eng/ui/Image.h"

namespace Game::UI {

// An image meant to show only where a mask above it does not cover it (the
// stencil comparison "not equal", 6). The UI renderer has no such
// comparison yet: until it reads StencilComparison, the image draws as a
// plain image, clipped like one.
class InvertedMaskedImage : public eng::Image {
public:
    ENG_COMPONENT(InvertedMaskedImage)

    static constexpr int kStencilNotEqual = 6;

    int StencilComparison() const { return kStencilNotEqual; }
};

}  // namespace Game::UI
