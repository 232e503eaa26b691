/*
 * Offers the public face of a 2D simulation and ties each one to a World. A registry maps worlds
 * to simulations so that components can find theirs through Of; the main world's is made on first
 * demand. Other calls forward to the implementation, with checks or conversions where Box2D needs
 * them. Each fixed tick steps the simulation unless automatic simulation is off.
 */
#include "eng/physics/Physics2D.h"

#include "Physics2DImpl.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <utility>

namespace eng {

namespace {

// The constructor calls this, so the list is complete before a static Physics2D is and outlives
// it; the destructor can still use it at program end.
std::vector<std::pair<const World*, Physics2D*>>& Registry()
{
    static std::vector<std::pair<const World*, Physics2D*>> registry;
    return registry;
}

}  // namespace

Physics2D::Physics2D(World& world) : m_impl(std::make_unique<detail::Physics2DImpl>(*this, world))
{
    auto& registry = Registry();
    for (const auto& entry : registry) {
        if (entry.first == &world) {
            LogError("physics", "a second Physics2D was made over one World; components join the first one");
            // This instance still works when used directly, but Of does not return it.
            return;
        }
    }
    registry.emplace_back(&world, this);
}

Physics2D::~Physics2D()
{
    auto& registry = Registry();
    // Matches by instance, so an unregistered second simulation does not remove the first one's
    // entry.
    std::erase_if(registry, [this](const auto& entry) { return entry.second == this; });
}

Physics2D& Physics2D::Main()
{
    static Physics2D main(World::Main());
    return main;
}

Physics2D* Physics2D::Of(const World& world)
{
    for (const auto& entry : Registry()) {
        if (entry.first == &world) {
            return entry.second;
        }
    }
    // Only the main world gets a simulation unasked; for others null means there is none.
    if (&world == &World::Main()) {
        return &Main();
    }
    return nullptr;
}

World& Physics2D::world() const
{
    return m_impl->world;
}

glm::vec2 Physics2D::gravity() const
{
    const b2Vec2 g = m_impl->b2world->GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(const glm::vec2& gravity)
{
    m_impl->b2world->SetGravity({gravity.x, gravity.y});
}

void Physics2D::SetIterations(int velocityIterations, int positionIterations)
{
    // At least one iteration of each kind, whatever is passed.
    m_impl->velocityIterations = std::max(1, velocityIterations);
    m_impl->positionIterations = std::max(1, positionIterations);
}

bool Physics2D::StartAfresh()
{
    return m_impl->StartAfresh();
}

bool Physics2D::Empty() const
{
    return m_impl->Empty();
}

void Physics2D::Simulate(float dt)
{
    m_impl->Simulate(dt);
}
void Physics2D::SyncTransforms()
{
    m_impl->SyncTransforms();
}

void Physics2D::OnFixedTick()
{
    if (m_autoSimulation) {
        Simulate(Time::fixedDeltaTime);
    }
}

void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide)
{
    m_impl->SetLayerCollision(layerA, layerB, collide);
}
bool Physics2D::GetLayerCollision(int layerA, int layerB) const
{
    return m_impl->GetLayerCollision(layerA, layerB);
}
LayerMask Physics2D::CollisionMask(int layer) const
{
    return m_impl->CollisionMask(layer);
}

void Physics2D::IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore)
{
    m_impl->IgnoreCollision(a, b, ignore);
}
bool Physics2D::IsCollisionIgnored(const Collider2D& a, const Collider2D& b) const
{
    return m_impl->IsCollisionIgnored(a, b);
}

int Physics2D::OverlapCircle(const glm::vec2& center, float radius, std::span<Collider2D*> results,
                             const QueryFilter2D& filter)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(radius > 0.0f)) {
        return 0;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set({center.x, center.y}, 0.0f);
    return m_impl->OverlapShape(circle, xf, results, filter);
}

Collider2D* Physics2D::OverlapCircle(const glm::vec2& center, float radius, const QueryFilter2D& filter)
{
    // With room for one result the query stops at the first accepted collider, which need not be
    // the nearest.
    Collider2D* one[1] = {nullptr};
    return OverlapCircle(center, radius, one, filter) > 0 ? one[0] : nullptr;
}

int Physics2D::OverlapBox(const glm::vec2& center, const glm::vec2& size, float angleDegrees,
                          std::span<Collider2D*> results, const QueryFilter2D& filter)
{
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        return 0;
    }
    b2PolygonShape box;
    // Box2D takes half extents: a size of 2 by 1 becomes 1 and 0.5.
    box.SetAsBox(0.5f * size.x, 0.5f * size.y);
    b2Transform xf;
    xf.Set({center.x, center.y}, glm::radians(angleDegrees));
    return m_impl->OverlapShape(box, xf, results, filter);
}

int Physics2D::OverlapPoint(const glm::vec2& point, std::span<Collider2D*> results,
                            const QueryFilter2D& filter)
{
    return m_impl->OverlapPoint({point.x, point.y}, results, filter);
}

bool Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                        RaycastHit2D& hit, const QueryFilter2D& filter)
{
    return m_impl->Raycast(origin, direction, distance, hit, filter);
}

int Physics2D::RaycastAll(const glm::vec2& origin, const glm::vec2& direction, float distance,
                          std::vector<RaycastHit2D>& hits, const QueryFilter2D& filter)
{
    return m_impl->RaycastAll(origin, direction, distance, hits, filter);
}

int Physics2D::bodyCount() const
{
    return static_cast<int>(m_impl->bodies.size());
}
int Physics2D::colliderCount() const
{
    return static_cast<int>(m_impl->colliders.size());
}
int Physics2D::touchingPairCount() const
{
    // Counts pairs of colliders, not Box2D contacts: two colliders touching with several shapes
    // are one pair.
    return static_cast<int>(m_impl->pairRecords.size());
}
std::uint64_t Physics2D::stepCount() const
{
    return m_impl->steps;
}
std::uint64_t Physics2D::StateHash() const
{
    return m_impl->StateHash();
}

}  // namespace eng
