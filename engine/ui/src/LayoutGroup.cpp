/*
 * Common ground for layout groups: it collects the active children that take part in layout and
 * writes computed positions and sizes into their RectTransforms. Positions are measured from the
 * left or top edge of the group.
 */
#include "eng/ui/LayoutGroup.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/LayoutUtility.h"
#include "eng/ui/RectTransform.h"

namespace eng {

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size)
{
    // Vertical positions run down from the top while y points up, hence anchor 1 and the negation
    // below. Position 10, size 40 and pivot 0.5 give -30.
    child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.sizeDelta[axis] = size;
    if (axis == 0) {
        child.anchoredPosition.x = pos + size * child.pivot.x;
    } else {
        child.anchoredPosition.y = -pos - size * (1.0f - child.pivot.y);
    }
    // Added to a freshly written position, so repeated layouts do not accumulate the offset.
    child.anchoredPosition[axis] += LayoutUtility::Offset(child, axis);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float pos)
{
    SetChildAlongAxis(child, axis, pos, child.size()[axis]);
}

void LayoutGroup::CollectChildren()
{
    m_children.clear();
    for (Transform* t : transform().children()) {
        SceneObject& o = t->gameObject();
        if (!o.activeInHierarchy() || o.IsDestroyed()) {
            continue;
        }
        auto* rt = o.GetComponent<RectTransform>();
        if (rt != nullptr && !LayoutUtility::IgnoresLayout(*rt)) {
            m_children.push_back(rt);
        }
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
    return axis == 0 ? AnchorColumnFraction(childAlignment) : AnchorRowFraction(childAlignment);
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    // With 200 available, padding 20 of which 10 leads, and 100 required, 80 is spare; alignment
    // 0.5 starts at 50.
    const float required = requiredSpaceWithoutPadding + PaddingAlong(axis);
    const float available = ownRect().size()[axis];
    return LeadingPadding(axis) + (available - required) * AlignmentOnAxis(axis);
}

RectTransform& LayoutGroup::ownRect() const
{
    return RectTransform::Ensure(gameObject());
}

}  // namespace eng
