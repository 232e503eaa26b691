#pragma once

#include "eng/physics/Ray3D.h"
#include "eng/physics/RaycastHit3D.h"
#include "eng/scene/Component.h"

#include <cstddef>

namespace eng {

class Physics3D;

// Base of the 3D touch colliders: shapes in the object's local space (they
// follow its full transform, scale included) that ray casts and pointer
// events hit. There are no 3D contacts.
class Collider3D : public Component {
public:
    Collider3D() = default;
    Collider3D(const Collider3D& other) : Component(other), m_center(other.m_center) {}
    ~Collider3D() override;

    // Shift of the shape in local units.
    const glm::vec3& center() const { return m_center; }
    void SetCenter(const glm::vec3& center) { m_center = center; }

    // The nearest hit of a world ray within maxDistance, or false.
    bool Raycast(const Ray3D& worldRay, float maxDistance, RaycastHit3D& hit) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    // The ray in local space (direction not normalised); returns the ray
    // parameter t of the nearest hit with t >= 0, its local normal and, for
    // meshes, its texture coordinates.
    virtual bool RaycastLocal(const Ray3D& localRay, float& t, glm::vec3& normal, glm::vec2& uv) const = 0;

    glm::vec3 m_center{0.0f};
    Physics3D* m_physics = nullptr;
    std::size_t m_index = static_cast<std::size_t>(-1);
};

}  // namespace eng
