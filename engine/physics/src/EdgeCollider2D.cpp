/*
 * Turns a polyline into one edge shape per pair of neighbouring points, so n points give n - 1
 * edges and fewer than two give none.
 */
#include "eng/physics/EdgeCollider2D.h"

#include "ColliderGeometry.h"

#include <algorithm>

namespace eng {

void EdgeCollider2D::SetPoints(std::span<const glm::vec2> points)
{
    m_points.assign(points.begin(), points.end());
    ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float radius)
{
    m_edgeRadius = std::max(radius, 0.0f);
    ShapeChanged();
}

void EdgeCollider2D::BuildGeometry(detail::ColliderGeometry& out) const
{
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        out.AddEdge(m_points[i - 1] + offset(), m_points[i] + offset(), m_edgeRadius);
    }
}

}  // namespace eng
