/*
 * Works out the layout sizes of an element from its cached parts. Calculate merges the live,
 * enabled layout sources by their largest values and then applies the LayoutElement overrides,
 * while IgnoresLayout and Offset read the other LayoutElement settings.
 */
#include "eng/ui/LayoutUtility.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace eng {

LayoutSizes LayoutUtility::Calculate(RectTransform& element, int axis)
{
    LayoutSizes out;
    const LayoutElement* overrides = nullptr;
    for (const UiPart& part : element.parts()) {
        if ((part.kind != UiPart::kLayoutElement && part.kind != UiPart::kLayoutSource) ||
            part.component->IsDestroyed() || !part.component->isActiveAndEnabled()) {
            continue;
        }
        if (part.kind == UiPart::kLayoutElement) {
            // The first enabled LayoutElement wins. IgnoresLayout and Offset differ: a disabled
            // first one ends their search.
            overrides = overrides != nullptr ? overrides : static_cast<const LayoutElement*>(part.component);
        } else {
            const LayoutSizes s = part.source->CalculateLayout(axis);
            out.min = std::max(out.min, s.min);
            out.preferred = std::max(out.preferred, s.preferred);
            out.flexible = std::max(out.flexible, s.flexible);
        }
    }
    if (overrides != nullptr) {
        // A negative override means not set, while 0 counts: over a source preferred size of 80,
        // an override of 0 gives 0 and -1 leaves 80.
        if (overrides->min(axis) >= 0.0f) {
            out.min = overrides->min(axis);
        }
        if (overrides->preferred(axis) >= 0.0f) {
            out.preferred = overrides->preferred(axis);
        }
        if (overrides->flexible(axis) >= 0.0f) {
            out.flexible = overrides->flexible(axis);
        }
    }
    // Done after the overrides, which can raise the minimum alone: minimum 50 with preferred 30
    // gives preferred 50. Layout groups interpolate between the two and rely on this order.
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& element)
{
    // The first live LayoutElement decides, enabled or not.
    for (const UiPart& part : element.parts()) {
        if (part.kind == UiPart::kLayoutElement && !part.component->IsDestroyed()) {
            const auto* le = static_cast<const LayoutElement*>(part.component);
            return le->isActiveAndEnabled() && le->ignoreLayout;
        }
    }
    return false;
}

float LayoutUtility::Offset(const RectTransform& element, int axis)
{
    for (const UiPart& part : element.parts()) {
        if (part.kind == UiPart::kLayoutElement && !part.component->IsDestroyed()) {
            const auto* le = static_cast<const LayoutElement*>(part.component);
            return le->isActiveAndEnabled() ? le->offset[axis] : 0.0f;
        }
    }
    return 0.0f;
}

}  // namespace eng
