/*
 * Keeps the 3D colliders and bodies of one World, answers ray queries by testing the colliders one
 * after another, and moves bodies by integrating their velocities, with no collision response. A
 * static registry links worlds to their instances. Rigidbody3D looks its instance up there when
 * enabled, joins its list, and leaves it when disabled or destroyed. Colliders and bodies store
 * their own list index, which Add and Remove keep up to date.
 */
#include "eng/physics/Physics3D.h"

#include "eng/core/Log.h"
#include "eng/physics/Collider3D.h"
#include "eng/physics/Rigidbody3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <utility>

namespace eng {

namespace {

std::vector<std::pair<const World*, Physics3D*>>& Registry()
{
    static std::vector<std::pair<const World*, Physics3D*>> registry;
    return registry;
}

}  // namespace

Physics3D::Physics3D(World& world) : m_world(world)
{
    Registry().emplace_back(&world, this);
}

// Detaches the components that are still listed, so that their later OnDisable or destructor does
// not call Remove on a dead object.
Physics3D::~Physics3D()
{
    for (Collider3D* c : m_colliders) {
        c->m_physics = nullptr;
        c->m_index = static_cast<std::size_t>(-1);
    }
    for (Rigidbody3D* b : m_bodies) {
        b->m_physics = nullptr;
        b->m_index = static_cast<std::size_t>(-1);
    }
    // Matches on the instance and not on the world, so a second instance for the same world would
    // keep its entry.
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

Physics3D& Physics3D::Main()
{
    static Physics3D main(World::Main());
    return main;
}

// The first registered entry wins. Only the main world gets its instance on demand; another world
// without one gives nullptr.
Physics3D* Physics3D::Of(const World& world)
{
    for (const auto& e : Registry()) {
        if (e.first == &world) {
            return e.second;
        }
    }
    return &world == &World::Main() ? &Main() : nullptr;
}

bool Physics3D::Raycast(const Ray3D& ray, float maxDistance, RaycastHit3D& hit, LayerMask mask) const
{
    bool found = false;
    RaycastHit3D candidate;
    for (const Collider3D* c : m_colliders) {
        if ((mask & LayerBit(c->gameObject().layer())) == 0) {
            continue;
        }
        // The best distance so far becomes the next limit. With hits at 8, 3 and 5, the third
        // collider is asked with a limit of 3. On a tie the earlier collider stays.
        if (c->Raycast(ray, found ? hit.distance : maxDistance, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

int Physics3D::RaycastAll(const Ray3D& ray, float maxDistance, std::vector<RaycastHit3D>& hits,
                          LayerMask mask) const
{
    hits.clear();
    RaycastHit3D candidate;
    for (const Collider3D* c : m_colliders) {
        if ((mask & LayerBit(c->gameObject().layer())) != 0 && c->Raycast(ray, maxDistance, candidate)) {
            hits.push_back(candidate);
        }
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit3D& a, const RaycastHit3D& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

void Physics3D::Simulate(float dt)
{
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody3D& b = *m_bodies[i];
        if (b.isKinematic) {
            continue;
        }
        // Velocity changes before the position uses it: from rest, with gravity.y at -10 and dt at
        // 0.1, the first step already moves -0.1.
        if (b.useGravity) {
            b.velocity += gravity * dt;
        }
        Transform& t = b.transform();
        const float speed = glm::length(b.angularVelocity);
        glm::quat rotation = t.rotation();
        // The vector's direction is the world axis and its length the degrees per second: (0, 90,
        // 0) over 0.5 s turns 45 degrees about y. The test also avoids dividing by zero.
        if (speed > 0.0f) {
            rotation = glm::angleAxis(glm::radians(speed) * dt, b.angularVelocity / speed) * rotation;
        }
        t.SetPositionAndRotation(t.position() + b.velocity * dt, rotation);
    }
}

void Physics3D::Add(Collider3D& c)
{
    c.m_physics = this;
    c.m_index = m_colliders.size();
    m_colliders.push_back(&c);
}

// Fills the gap with the last entry, so removal is constant time but does not keep the order. The
// index is reset at the end because c may itself be the last entry, which the move has just
// written to. The argument must be in the list.
void Physics3D::Remove(Collider3D& c)
{
    const std::size_t index = c.m_index;
    m_colliders[index] = m_colliders.back();
    m_colliders[index]->m_index = index;
    m_colliders.pop_back();
    c.m_index = static_cast<std::size_t>(-1);
}

void Physics3D::Add(Rigidbody3D& b)
{
    b.m_physics = this;
    b.m_index = m_bodies.size();
    m_bodies.push_back(&b);
}

void Physics3D::Remove(Rigidbody3D& b)
{
    const std::size_t index = b.m_index;
    m_bodies[index] = m_bodies.back();
    m_bodies[index]->m_index = index;
    m_bodies.pop_back();
    b.m_index = static_cast<std::size_t>(-1);
}

// --- Rigidbody3D ------------------------------------------------------------

Rigidbody3D::Rigidbody3D(const Rigidbody3D& other)
    : Component(other),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic)
{
}

Rigidbody3D::~Rigidbody3D()
{
    if (m_physics != nullptr) {
        m_physics->Remove(*this);
        m_physics = nullptr;
    }
}

// Without a Physics3D the body stays unlisted and m_physics stays null, so OnDisable has nothing
// to undo.
void Rigidbody3D::OnEnable()
{
    if (Physics3D* p = Physics3D::Of(gameObject().world())) {
        p->Add(*this);
    } else {
        LogWarning("physics", Str("Rigidbody3D on '", gameObject().name(), "': its world has no Physics3D"));
    }
}

void Rigidbody3D::OnDisable()
{
    if (m_physics != nullptr) {
        m_physics->Remove(*this);
        m_physics = nullptr;
    }
}

}  // namespace eng
