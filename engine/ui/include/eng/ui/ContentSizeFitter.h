#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Sizes its own element from the sizes its layout sources ask (a text's
// preferred size, a layout group's total), along each axis that is not
// Unconstrained. Anchors stay; the pivot decides which edge moves.
class ContentSizeFitter : public Component {
public:
    ENG_COMPONENT(ContentSizeFitter)

    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Called by the layout pass, parents first, after the element's sizes
    // were calculated for the axis.
    void SetLayout(int axis);
};

}  // namespace eng
