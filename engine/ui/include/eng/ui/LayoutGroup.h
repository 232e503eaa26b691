#pragma once

#include "eng/scene/Component.h"
#include "eng/ui/LayoutSource.h"
#include "eng/ui/UiTypes.h"

#include <vector>

namespace eng {

class RectTransform;

// Base of the components that place their object's children. The children
// taken are the active ones with a RectTransform that do not ignore layout,
// in sibling order. A group moves a child by anchoring it to its own
// upper-left corner and writing its anchoredPosition (plus the offset of the
// child's LayoutElement) and, where the group controls sizes, its sizeDelta;
// positions count from the left edge along x and down from the top edge
// along y. The layout pass calls CalculateLayout (as a layout source,
// children first) and then SetLayout (parents first) for x, then both again
// for y.
class LayoutGroup : public Component, public LayoutSource {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other)
        : Component(other), padding(other.padding), childAlignment(other.childAlignment)
    {
    }

    virtual void SetLayout(int axis) = 0;

    // Places a child's edge at pos from the group's left (axis 0) or top
    // (axis 1) edge with the given size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // The same, keeping the child's current size.
    static void SetChildPositionAlongAxis(RectTransform& child, int axis, float pos);

protected:
    // Fills m_children (storage reused).
    void CollectChildren();
    // Where content of the given size (padding excluded) starts along the
    // axis, honouring the alignment.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    float PaddingAlong(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }
    float LeadingPadding(int axis) const { return axis == 0 ? padding.left : padding.top; }
    RectTransform& ownRect() const;

    std::vector<RectTransform*> m_children;  // valid during one layout call
};

}  // namespace eng
