/*
 * Arranges children in a grid of equal cells. CalculateLayout reports the size the grid wants
 * along an axis, and SetLayout places the children along one, using the counts from CellCounts.
 * Without a fixed count the rows follow from the current width, so the width must be set before
 * the vertical size is calculated.
 */
#include "eng/ui/GridLayoutGroup.h"

#include "eng/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

namespace {

int CeilDiv(int a, int b)
{
    // Rounds up, so 7 children in rows of 3 need 3 rows; a divisor of zero or less gives a back.
    return b <= 0 ? a : (a + b - 1) / b;
}

}  // namespace

LayoutSizes GridLayoutGroup::CalculateLayout(int axis)
{
    CollectChildren();
    const int count = static_cast<int>(m_children.size());
    const int fixed = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns = 1;
        int preferredColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = fixed;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(count, fixed);
        } else {
            // Prefers a nearly square grid: 7 children give 3 columns, while the minimum stays at
            // 1.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        const float pad = padding.horizontal();
        // Each column brings one spacing, and the last has none after it: 3 cells of 100 with
        // spacing 10 take 330 - 10 = 320, plus padding.
        return {pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                pad + (cellSize.x + spacing.x) * static_cast<float>(std::max(minColumns, preferredColumns)) -
                    spacing.x,
                0.0f};
    }
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDiv(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
    } else {
        const float width = ownRect().size().x;
        // One spacing is added since n cells have n - 1 gaps: (320 + 10) / 110 gives 3 columns.
        // The 0.001 keeps float rounding from losing a column that just fits.
        const int columns =
            std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        rows = CeilDiv(count, columns);
    }
    const float height = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    return {height, height, 0.0f};
}

glm::ivec2 GridLayoutGroup::CellCounts()
{
    CollectChildren();
    const int count = static_cast<int>(m_children.size());
    const int fixed = std::max(1, constraintCount);
    const glm::vec2 size = ownRect().size();
    int x = 1;
    int y = 1;
    if (constraint == Constraint::FixedColumnCount) {
        x = fixed;
        y = count > x ? CeilDiv(count, x) : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        y = fixed;
        x = count > y ? CeilDiv(count, y) : 1;
    } else {
        auto fit = [](float space, float cell, float gap) {
            if (cell + gap <= 0.0f) {
                // Cells that take up no room would mean dividing by zero; SetLayout clamps this
                // huge count to the children present.
                return INT_MAX;
            }
            return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
        };
        x = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        y = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    return {x, y};
}

void GridLayoutGroup::SetLayout(int axis)
{
    // Also refreshes m_children, so it must run before the count is read.
    const glm::ivec2 cells = CellCounts();
    const int count = static_cast<int>(m_children.size());
    // The clamps below need an upper bound of at least 1.
    if (count == 0) {
        return;
    }
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cells.x;
        // Counts only the cells in use, so that 2 children in 5 possible columns are aligned as a
        // block 2 wide.
        actualX = std::clamp(cells.x, 1, count);
        actualY = std::clamp(cells.y, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cells.y;
        actualY = std::clamp(cells.y, 1, count);
        actualX = std::clamp(cells.x, 1, CeilDiv(count, perMainAxis));
    }
    const glm::vec2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const float start = StartOffset(axis, required[axis]);
    for (int i = 0; i < count; ++i) {
        int px = 0;
        int py = 0;
        if (startAxis == Axis::Horizontal) {
            // With 3 per row, child 4 lands in column 1 of row 1.
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        if (cornerX == 1) {
            // Counts from the opposite side: of 3 columns, 0 becomes 2.
            px = actualX - 1 - px;
        }
        if (cornerY == 1) {
            py = actualY - 1 - py;
        }
        const int p = axis == 0 ? px : py;
        SetChildAlongAxis(*m_children[static_cast<std::size_t>(i)], axis,
                          start + (cellSize[axis] + spacing[axis]) * static_cast<float>(p), cellSize[axis]);
    }
}

}  // namespace eng
