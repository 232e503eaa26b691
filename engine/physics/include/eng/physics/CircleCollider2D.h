#pragma once

#include "eng/physics/Collider2D.h"

namespace eng {

// A circle; under a non-uniform scale its radius follows the larger axis.
class CircleCollider2D : public Collider2D {
public:
    ENG_COMPONENT(CircleCollider2D)
    static void Describe(TypeBuilder<CircleCollider2D>& t);  // PhysicsTypes.cpp

    float radius() const { return m_radius; }
    // Local units; negative values are taken as 0 (no contacts).
    void SetRadius(float radius);

private:
    void BuildGeometry(detail::ColliderGeometry& out) const override;
    float m_radius = 0.5f;
};

}  // namespace eng
