/*
 * Connects a 2D collider component to the simulation of its world. Settings live in m_common and
 * the live side in m_state, whose physics pointer decides whether a setter also has to update the
 * simulation. Setters store the value first, so one made while that pointer is null is simply
 * kept.
 */
#include "eng/physics/Collider2D.h"

#include "Physics2DImpl.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"

namespace eng {

SceneObject& Collision2D::otherBodyObject() const
{
    return otherRigidbody != nullptr ? otherRigidbody->gameObject() : otherCollider->gameObject();
}

SceneObject& Collision2D::otherObject() const
{
    return otherCollider->gameObject();
}

Collider2D::Collider2D() : m_state(std::make_unique<detail::ColliderState>()) {}

// The copy takes the settings but gets a fresh state, so it never shares fixtures or a body with
// the source.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), m_common(other.m_common), m_state(std::make_unique<detail::ColliderState>())
{
}

Collider2D::~Collider2D()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveCollider(*this);
    }
}

void Collider2D::OnEnable()
{
    if (detail::Physics2DImpl* physics = detail::Physics2DImpl::For(*this)) {
        physics->AddCollider(*this);
    }
}

void Collider2D::OnDisable()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveCollider(*this);
    }
}

// Finds the physics through the world, not through m_state, so that a collider whose physics
// pointer is null is forgotten too.
void Collider2D::OnDestroy()
{
    if (Physics2D* physics = Physics2D::Of(gameObject().world())) {
        physics->impl().ForgetCollider(*this);
    }
}

void Collider2D::SetTrigger(bool trigger)
{
    // Setting the same value again must not rebuild the fixtures.
    if (m_common.isTrigger == trigger) {
        return;
    }
    m_common.isTrigger = trigger;
    if (m_state->physics != nullptr) {
        m_state->physics->RebuildFixtures(*this);
    }
}

void Collider2D::SetOffset(const glm::vec2& offset)
{
    m_common.offset = offset;
    ShapeChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& material)
{
    m_common.material = material;
    if (m_state->physics != nullptr) {
        m_state->physics->ApplyMaterial(*this);
    }
}

void Collider2D::ShapeChanged()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RefreshShape(*this);
    }
}

// Without an attached rigidbody the collider's own object stands in for the body.
SceneObject& Collider2D::bodyObject() const
{
    return m_state->rigidbody != nullptr ? m_state->rigidbody->gameObject() : gameObject();
}

bool Collider2D::inSimulation() const
{
    return m_state->inSimulation && m_state->body != nullptr;
}

bool Collider2D::IsTouching(const Collider2D& other) const
{
    return m_state->physics != nullptr && m_state->physics->IsTouching(*this, other);
}

// One collider can own several fixtures, so a point inside one of them is enough; with no fixtures
// the answer is false.
bool Collider2D::OverlapPoint(const glm::vec2& worldPoint) const
{
    for (const b2Fixture* f : m_state->fixtures) {
        if (f->TestPoint({worldPoint.x, worldPoint.y})) {
            return true;
        }
    }
    return false;
}

}  // namespace eng
