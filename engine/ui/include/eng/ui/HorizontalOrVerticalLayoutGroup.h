#pragma once

#include "eng/ui/LayoutGroup.h"

namespace eng {

// Places children in one row (horizontal) or one column (vertical) with
// spacing between them. Along the main axis a controlled child gets
// between its min and preferred size as the room allows, plus a share of
// any room beyond the preferred sizes by its flexible size; across, it
// gets the inner size clamped to its min and (unless flexible) preferred
// size. Without size control a child keeps its size and is only moved.
// Force-expand counts every child as at least flexible 1.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    LayoutSizes CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    RectTransform& ChildAt(std::size_t i) const;

    bool m_vertical;
    LayoutSizes m_totals[2];
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    ENG_COMPONENT(HorizontalLayoutGroup)
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    ENG_COMPONENT(VerticalLayoutGroup)
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace eng
