#pragma once

#include "eng/physics/LayerMask.h"
#include "eng/physics/Ray3D.h"
#include "eng/physics/RaycastHit3D.h"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {

class World;
class Collider3D;
class Rigidbody3D;

// The 3D touch colliders and ballistic bodies of one World. Like Physics2D:
// Main() serves World::Main(); tests make their own over their World before
// enabling 3D components and destroy it before the World. Main thread only.
class Physics3D {
public:
    explicit Physics3D(World& world);
    ~Physics3D();
    Physics3D(const Physics3D&) = delete;
    Physics3D& operator=(const Physics3D&) = delete;

    static Physics3D& Main();
    static Physics3D* Of(const World& world);

    // Units per second squared. Default (0, -9.81, 0).
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // The nearest enabled collider whose object's layer is in the mask.
    bool Raycast(const Ray3D& ray, float maxDistance, RaycastHit3D& hit, LayerMask mask = kAllLayers) const;
    // Every hit, nearest first; `hits` is cleared first and keeps its capacity.
    int RaycastAll(const Ray3D& ray, float maxDistance, std::vector<RaycastHit3D>& hits,
                   LayerMask mask = kAllLayers) const;

    // Moves the ballistic bodies by dt seconds.
    void Simulate(float dt);

    std::size_t colliderCount() const { return m_colliders.size(); }

private:
    friend class Collider3D;
    friend class Rigidbody3D;
    void Add(Collider3D& c);
    void Remove(Collider3D& c);
    void Add(Rigidbody3D& b);
    void Remove(Rigidbody3D& b);

    World& m_world;
    std::vector<Collider3D*> m_colliders;
    std::vector<Rigidbody3D*> m_bodies;
};

}  // namespace eng
