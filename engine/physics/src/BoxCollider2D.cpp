/*
 * Turns a full size into one box of half extents about the offset; negative sizes become 0.
 */
#include "eng/physics/BoxCollider2D.h"

#include "ColliderGeometry.h"

#include <glm/common.hpp>

namespace eng {

void BoxCollider2D::SetSize(const glm::vec2& size)
{
    m_size = glm::max(size, glm::vec2(0.0f));
    ShapeChanged();
}

void BoxCollider2D::BuildGeometry(detail::ColliderGeometry& out) const
{
    out.AddBox(offset(), 0.5f * m_size);
}

}  // namespace eng
