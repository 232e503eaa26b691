/*
 * Sizes and places children in a row or a column, one axis at a time. CalculateLayout collects the
 * children, combines their sizes into one total and keeps it in m_totals; SetLayout repeats that
 * and then divides the real size of the rectangle by the total. Along the stacking axis children
 * follow one another with spacing between them, while across it each child is fitted on its own.
 */
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"

#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace eng {

// With reverseArrangement, index 0 is the last child. The index must be below the child count, or
// the unsigned subtraction wraps around.
RectTransform& HorizontalOrVerticalLayoutGroup::ChildAt(std::size_t i) const
{
    return *m_children[reverseArrangement ? m_children.size() - 1 - i : i];
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const
{
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        const LayoutSizes& s = child.layoutSizes(axis);
        min = s.min;
        preferred = s.preferred;
        flexible = s.flexible;
    } else {
        // A child whose size is not controlled reports its current size as both minimum and
        // preferred, so its cell cannot shrink below it.
        min = preferred = child.size()[axis];
        flexible = 0.0f;
    }
    if (expand) {
        flexible = std::max(flexible, 1.0f);
    }
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis)
{
    CollectChildren();
    const float pad = PaddingAlong(axis);
    // True on the axis the children are not stacked along: axis 0 for a column, axis 1 for a row.
    const bool across = m_vertical != (axis == 1);
    LayoutSizes total{pad, pad, 0.0f};
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        float mn = 0.0f;
        float pr = 0.0f;
        float fl = 0.0f;
        ChildSizes(ChildAt(i), axis, mn, pr, fl);
        if (across) {
            total.min = std::max(total.min, mn + pad);
            total.preferred = std::max(total.preferred, pr + pad);
            total.flexible = std::max(total.flexible, fl);
        } else {
            total.min += mn + spacing;
            total.preferred += pr + spacing;
            total.flexible += fl;
        }
    }
    // Each child added one spacing, but there is one gap fewer than children. Three children of 10
    // with spacing 5 and padding 4 give 4 + 45 - 5 = 44.
    if (!across && !m_children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    m_totals[axis] = total;
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis)
{
    CalculateLayout(axis);  // the children may have changed size since the bottom-up pass
    const float size = ownRect().size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool across = m_vertical != (axis == 1);
    if (across) {
        const float inner = size - PaddingAlong(axis);
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            RectTransform& child = ChildAt(i);
            float mn = 0.0f;
            float pr = 0.0f;
            float fl = 0.0f;
            ChildSizes(child, axis, mn, pr, fl);
            // The child fills the inner space but stops at its preferred size unless it is
            // flexible: with inner 100, minimum 20 and preferred 60 it gets 60, or 100 when
            // flexible. Taking the max with mn keeps the upper bound from falling below the lower
            // one, which std::clamp requires.
            const float required = std::clamp(inner, mn, fl > 0.0f ? std::max(mn, size) : pr);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offsetInCell = (required - child.size()[axis]) * alignment;
                SetChildPositionAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    const LayoutSizes& total = m_totals[axis];
    float pos = LeadingPadding(axis);
    float minToPreferred = 0.0f;
    // Equal totals would divide by zero. Otherwise this is how far the group has grown from
    // minimum to preferred: size 150 between 100 and 200 gives 0.5.
    if (total.min != total.preferred) {
        minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    float flexibleMultiplier = 0.0f;
    if (size > total.preferred) {
        if (total.flexible > 0.0f) {
            flexibleMultiplier = (size - total.preferred) / total.flexible;
        } else {
            // No child takes the spare space, so alignment shifts the whole run. The total already
            // holds the padding and StartOffset adds it again, hence the subtraction.
            pos = StartOffset(axis, total.preferred - PaddingAlong(axis));
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        RectTransform& child = ChildAt(i);
        float mn = 0.0f;
        float pr = 0.0f;
        float fl = 0.0f;
        ChildSizes(child, axis, mn, pr, fl);
        // With size 300, total preferred 200 and total flexible 2, the multiplier is 50, so a
        // child with preferred 40 and flexible 1 gets 90.
        const float childSize = mn + (pr - mn) * minToPreferred + fl * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // An uncontrolled child keeps its size and is aligned inside its cell, which force
            // expand may have made larger.
            const float offsetInCell = (childSize - child.size()[axis]) * alignment;
            SetChildPositionAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

}  // namespace eng
