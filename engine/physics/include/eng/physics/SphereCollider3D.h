/*
 * A sphere for 3D ray tests, kept as a radius with the ray test left to RaycastLocal; SetRadius
 * stores its value unclamped, negative ones included.
 */
#pragma once

#include "eng/physics/Collider3D.h"

namespace eng {

class SphereCollider3D : public Collider3D {
public:
    ENG_COMPONENT(SphereCollider3D)
    static void Describe(TypeBuilder<SphereCollider3D>& t);  // PhysicsTypes.cpp

    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

private:
    bool RaycastLocal(const Ray3D& localRay, float& t, glm::vec3& normal, glm::vec2& uv) const override;
    float m_radius = 0.5f;
};

}  // namespace eng
