#pragma once

#include "eng/physics/Collider2D.h"

namespace eng {

enum class CapsuleDirection2D { Vertical, Horizontal };

// A box with round ends, one collider for events however it is built. A
// capsule whose length is not more than its width is a circle.
class CapsuleCollider2D : public Collider2D {
public:
    ENG_COMPONENT(CapsuleCollider2D)
    static void Describe(TypeBuilder<CapsuleCollider2D>& t);  // PhysicsTypes.cpp

    // Full width and height, local units, the round ends included.
    const glm::vec2& size() const { return m_size; }
    void SetSize(const glm::vec2& size);
    CapsuleDirection2D direction() const { return m_direction; }
    void SetDirection(CapsuleDirection2D direction);

private:
    void BuildGeometry(detail::ColliderGeometry& out) const override;
    glm::vec2 m_size{0.5f, 1.0f};
    CapsuleDirection2D m_direction = CapsuleDirection2D::Vertical;
};

}  // namespace eng
