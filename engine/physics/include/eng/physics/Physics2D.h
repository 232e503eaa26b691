#pragma once

#include "eng/physics/LayerMask.h"
#include "eng/physics/QueryFilter2D.h"
#include "eng/physics/RaycastHit2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace eng {

class World;
class Collider2D;

namespace detail {
class Physics2DImpl;
}

// The 2D physics of one eng::World: one simulation that every Rigidbody2D,
// Collider2D and Joint2D of that world joins while it is enabled. It lives as
// long as the process for the main world (Physics2D::Main()), so persistent
// objects keep their bodies across scene loads; tests make their own over
// their own World (create it before enabling physics components, destroy it
// before the World). Main thread only.
//
// Stepping: the game calls Simulate(dt) itself (the root module steps twice
// per physics tick). One call pushes moved transforms into bodies, steps,
// writes dynamic poses to transforms and then delivers the contact events
// queued during the step. With auto simulation on, OnFixedTick() (called by
// the frame loop's AfterFixedTick hook) simulates one step of
// Time::fixedDeltaTime; with it off, OnFixedTick does nothing.
class Physics2D {
public:
    explicit Physics2D(World& world);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The physics of World::Main(), made on first use.
    static Physics2D& Main();
    // The physics of a world: the main one for World::Main(), otherwise the
    // one made over it, or null.
    static Physics2D* Of(const World& world);

    World& world() const;

    // Units per second squared. Default (0, -9.81).
    glm::vec2 gravity() const;
    void SetGravity(const glm::vec2& gravity);
    // Solver iterations per step (defaults 8 and 3); values below 1 are raised to 1.
    void SetIterations(int velocityIterations, int positionIterations);

    // One step of dt seconds (dt <= 0 only syncs and dispatches). Calling it
    // from a contact handler is refused with a log line.
    void Simulate(float dt);
    // Pushes transforms changed since the last step into bodies and collider
    // shapes now (Simulate does this itself before stepping).
    void SyncTransforms();

    // An emptied simulation (no body, collider or joint left) made new, so
    // that what is built next plays as in a new Physics2D: Box2D keeps the
    // order in which it handed out and took back its shape ids, and with it
    // the order later contacts are made and solved in, so a scene played
    // after others were cleared away can play otherwise. Gravity, the layer
    // matrix and the iterations stay. Refused with a log line (false) while
    // anything is left in the simulation or during a step.
    bool StartAfresh();
    // No body, collider or joint is left in the simulation.
    bool Empty() const;

    bool autoSimulation() const { return m_autoSimulation; }
    void SetAutoSimulation(bool on) { m_autoSimulation = on; }
    void OnFixedTick();

    // --- filtering -------------------------------------------------------
    // The layer collision matrix; every pair of layers collides by default.
    // Layers outside 0..31 are refused with a log line. Changes apply to
    // existing contacts at the next step.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    // The layers that collide with a layer.
    LayerMask CollisionMask(int layer) const;
    // Stops (or restarts) contacts between two colliders. The setting lives
    // as long as both colliders, across disable and enable.
    void IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore = true);
    bool IsCollisionIgnored(const Collider2D& a, const Collider2D& b) const;

    // --- queries (against the state after the last step or sync) -----------
    // Colliders overlapping a circle, each once, into the caller's buffer;
    // returns how many were written (at most results.size()).
    int OverlapCircle(const glm::vec2& center, float radius, std::span<Collider2D*> results,
                      const QueryFilter2D& filter = {});
    // The first collider found overlapping the circle, or null.
    Collider2D* OverlapCircle(const glm::vec2& center, float radius, const QueryFilter2D& filter = {});
    // A box of full size `size` turned by angleDegrees about its center.
    int OverlapBox(const glm::vec2& center, const glm::vec2& size, float angleDegrees,
                   std::span<Collider2D*> results, const QueryFilter2D& filter = {});
    int OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results,
                     const QueryFilter2D& filter = {});
    // The nearest hit along direction (any length but zero) within distance.
    // A ray that starts inside a shape does not hit that shape.
    bool Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance, RaycastHit2D& hit,
                 const QueryFilter2D& filter = {});
    // Every collider hit (its nearest point), sorted by distance. `hits` is
    // cleared first; its capacity is reused. Returns the count.
    int RaycastAll(const glm::vec2& origin, const glm::vec2& direction, float distance,
                   std::vector<RaycastHit2D>& hits, const QueryFilter2D& filter = {});

    // --- state -----------------------------------------------------------
    int bodyCount() const;
    int colliderCount() const;
    // Pairs of colliders touching now.
    int touchingPairCount() const;
    // Steps taken so far.
    std::uint64_t stepCount() const;
    // A hash of every body's position, angle and velocities (bit exact), in
    // the order the bodies joined; equal runs give equal hashes.
    std::uint64_t StateHash() const;

    detail::Physics2DImpl& impl() { return *m_impl; }

private:
    std::unique_ptr<detail::Physics2DImpl> m_impl;
    bool m_autoSimulation = false;
};

}  // namespace eng
