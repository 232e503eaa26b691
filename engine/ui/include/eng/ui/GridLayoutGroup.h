#pragma once

#include "eng/ui/LayoutGroup.h"

#include <glm/glm.hpp>

namespace eng {

// Places children in cells of one size, filling rows (or columns) from a
// start corner. Flexible: as many columns (rows) as fit the width (height);
// the fixed constraints set the count of columns or rows. Every child gets
// the cell size. As a layout source it asks for the width of its columns
// and, along y, the height of the rows needed at its current width.
class GridLayoutGroup : public LayoutGroup {
public:
    ENG_COMPONENT(GridLayoutGroup)

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // values below 1 count as 1

    LayoutSizes CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

    // Columns and rows the current children take at the current size.
    glm::ivec2 CellCounts();
};

}  // namespace eng
