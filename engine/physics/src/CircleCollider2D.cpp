/*
 * Describes one circle at the offset; negative radii become 0 and each change refreshes the live
 * shape.
 */
#include "eng/physics/CircleCollider2D.h"

#include "ColliderGeometry.h"

#include <algorithm>

namespace eng {

void CircleCollider2D::SetRadius(float radius)
{
    m_radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CircleCollider2D::BuildGeometry(detail::ColliderGeometry& out) const
{
    out.AddCircle(offset(), m_radius);
}

}  // namespace eng
