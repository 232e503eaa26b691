/*
 * Registers a 3D collider with the Physics3D of its world and turns world rays into local ones for
 * the shape's RaycastLocal. The hit is then carried back to world space, and `hit` is written only
 * on success.
 */
#include "eng/physics/Collider3D.h"

#include "eng/core/Log.h"
#include "eng/physics/Physics3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace eng {

Collider3D::~Collider3D()
{
    if (m_physics != nullptr) {
        m_physics->Remove(*this);
        // Cleared so that a later OnDisable or destructor does not remove the collider twice.
        m_physics = nullptr;
    }
}

void Collider3D::OnEnable()
{
    if (Physics3D* p = Physics3D::Of(gameObject().world())) {
        p->Add(*this);
    } else {
        LogWarning("physics", Str(TypeName(), " on '", gameObject().name(), "': its world has no Physics3D"));
    }
}

void Collider3D::OnDisable()
{
    if (m_physics != nullptr) {
        m_physics->Remove(*this);
        m_physics = nullptr;
    }
}

bool Collider3D::Raycast(const Ray3D& worldRay, float maxDistance, RaycastHit3D& hit) const
{
    const float len = glm::length(worldRay.direction);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    const glm::vec3 dir = worldRay.direction / len;
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    Ray3D local;
    local.origin = glm::vec3(toLocal * glm::vec4(worldRay.origin, 1.0f)) - m_center;
    // Must stay unnormalized: on an object scaled by 2 its length is 0.5, so t = 2 covers one
    // local unit, which is two world units.
    local.direction = glm::vec3(toLocal * glm::vec4(dir, 0.0f));
    float t = 0.0f;
    glm::vec3 normal(0.0f);
    glm::vec2 uv(0.0f);
    if (!RaycastLocal(local, t, normal, uv)) {
        return false;
    }
    // The local parameter is the world distance: the local direction is the
    // image of a unit world direction.
    if (t > maxDistance || !std::isfinite(t)) {
        return false;
    }
    // Normals need the inverse transpose of local-to-world; toLocal is already the inverse, so
    // transposing it is enough, even under uneven scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::mat3(toLocal));
    glm::vec3 n = normalMatrix * normal;
    const float nl = glm::length(n);
    hit.collider = const_cast<Collider3D*>(this);
    hit.distance = t;
    hit.point = worldRay.origin + dir * t;
    hit.normal = nl > 0.0f ? n / nl : glm::vec3(0.0f);
    hit.textureCoord = uv;
    return true;
}

}  // namespace eng
