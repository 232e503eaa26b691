#pragma once

#include "eng/physics/Collider3D.h"

namespace eng {

class BoxCollider3D : public Collider3D {
public:
    ENG_COMPONENT(BoxCollider3D)
    static void Describe(TypeBuilder<BoxCollider3D>& t);  // PhysicsTypes.cpp

    // Full size in local units.
    const glm::vec3& size() const { return m_size; }
    void SetSize(const glm::vec3& size) { m_size = size; }

private:
    bool RaycastLocal(const Ray3D& localRay, float& t, glm::vec3& normal, glm::vec2& uv) const override;
    glm::vec3 m_size{1.0f};
};

}  // namespace eng
