/*
 * Builds a capsule from two circles and a box between them, all about the offset.
 */
#include "eng/physics/CapsuleCollider2D.h"

#include "ColliderGeometry.h"

#include <glm/common.hpp>

namespace eng {

void CapsuleCollider2D::SetSize(const glm::vec2& size)
{
    m_size = glm::max(size, glm::vec2(0.0f));
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction)
{
    m_direction = direction;
    ShapeChanged();
}

void CapsuleCollider2D::BuildGeometry(detail::ColliderGeometry& out) const
{
    const bool vertical = m_direction == CapsuleDirection2D::Vertical;
    const float width = vertical ? m_size.x : m_size.y;
    const float length = vertical ? m_size.y : m_size.x;
    const float r = 0.5f * width;
    // A vertical capsule of size (1, 3) gives r 0.5 and half 1: circles at y +1 and -1 and a box
    // of half extents (0.5, 1).
    const float half = 0.5f * length - r;  // from the centre to a round end's centre
    const glm::vec2 axis = vertical ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, 0.0f);
    // No straight part is left when the length does not exceed the width, so one circle with the
    // length as diameter stands in.
    if (half <= 0.0f) {
        out.AddCircle(offset(), 0.5f * length);
        return;
    }
    out.AddCircle(offset() + axis * half, r);
    out.AddCircle(offset() - axis * half, r);
    const glm::vec2 halfExtents = vertical ? glm::vec2(r, half) : glm::vec2(half, r);
    out.AddBox(offset(), halfExtents);
}

}  // namespace eng
