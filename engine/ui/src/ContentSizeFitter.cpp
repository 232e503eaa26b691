/*
 * Resizes an object along one axis to its minimum or preferred layout size, which must be
 * calculated beforehand; Unconstrained leaves the axis alone.
 */
#include "eng/ui/ContentSizeFitter.h"

#include "eng/ui/RectTransform.h"

namespace eng {

void ContentSizeFitter::SetLayout(int axis)
{
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) {
        return;
    }
    RectTransform& rt = RectTransform::Ensure(gameObject());
    const LayoutSizes& s = rt.layoutSizes(axis);
    rt.SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

}  // namespace eng
