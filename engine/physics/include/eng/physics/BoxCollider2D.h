#pragma once

#include "eng/physics/Collider2D.h"

namespace eng {

// An axis-aligned box in the collider's local space, centred on the offset.
class BoxCollider2D : public Collider2D {
public:
    ENG_COMPONENT(BoxCollider2D)
    static void Describe(TypeBuilder<BoxCollider2D>& t);  // PhysicsTypes.cpp

    // Full width and height, local units.
    const glm::vec2& size() const { return m_size; }
    void SetSize(const glm::vec2& size);

private:
    void BuildGeometry(detail::ColliderGeometry& out) const override;
    glm::vec2 m_size{1.0f, 1.0f};
};

}  // namespace eng
