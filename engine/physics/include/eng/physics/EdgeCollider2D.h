#pragma once

#include "eng/physics/Collider2D.h"

#include <span>
#include <vector>

namespace eng {

// A line through several points, solid from both sides, optionally thickened
// by a radius. Edges collide with circles, boxes and polygons, not with
// other edges.
class EdgeCollider2D : public Collider2D {
public:
    ENG_COMPONENT(EdgeCollider2D)
    static void Describe(TypeBuilder<EdgeCollider2D>& t);  // PhysicsTypes.cpp

    // Local units; fewer than two points make no shape. The points are
    // copied into the collider's own storage, so re-setting as many points
    // (every step, say) allocates nothing, and with the same number of
    // points the edges are reshaped in place, keeping their contacts.
    const std::vector<glm::vec2>& points() const { return m_points; }
    void SetPoints(std::span<const glm::vec2> points);
    float edgeRadius() const { return m_edgeRadius; }
    void SetEdgeRadius(float radius);

private:
    void BuildGeometry(detail::ColliderGeometry& out) const override;
    std::vector<glm::vec2> m_points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    float m_edgeRadius = 0.0f;
};

}  // namespace eng
