#pragma once

#include "eng/ui/LayoutSource.h"

namespace eng {

class RectTransform;

// Combines an element's layout sources: each size is the largest any
// enabled source asks, a LayoutElement's set values replace them, and
// preferred is never below min.
class LayoutUtility {
public:
    static LayoutSizes Calculate(RectTransform& element, int axis);
    // True when an enabled LayoutElement takes the element out of layout groups.
    static bool IgnoresLayout(const RectTransform& element);
    // The enabled LayoutElement's offset along the axis (x right, y up); 0 without one.
    static float Offset(const RectTransform& element, int axis);
};

}  // namespace eng
