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
    for (const auto& c : element.gameObject().components()) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) {
            continue;
        }
        if (const auto* le = dynamic_cast<const LayoutElement*>(c.get())) {
            overrides = overrides != nullptr ? overrides : le;
        } else if (auto* source = dynamic_cast<LayoutSource*>(c.get())) {
            const LayoutSizes s = source->CalculateLayout(axis);
            out.min = std::max(out.min, s.min);
            out.preferred = std::max(out.preferred, s.preferred);
            out.flexible = std::max(out.flexible, s.flexible);
        }
    }
    if (overrides != nullptr) {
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
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& element)
{
    const auto* le = element.gameObject().GetComponent<LayoutElement>();
    return le != nullptr && le->isActiveAndEnabled() && le->ignoreLayout;
}

}  // namespace eng
