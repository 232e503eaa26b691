/*
 * Wraps a Box2D body behind settings that work with or without one. Setters store the value in
 * m_settings first and then pass it to the live body or to Physics2DImpl, so a body can be
 * configured before it is enabled. Getters for motion and pose prefer the live body and fall back
 * to the settings or the transform. Angles are degrees at this interface and radians inside Box2D.
 * SetPosition and SetRotation act at once, while MovePosition and MoveRotation queue a target for
 * the next step.
 */
#include "eng/physics/Rigidbody2D.h"

#include "Physics2DImpl.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace eng {

namespace {

b2Vec2 ToB2(const glm::vec2& v)
{
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v)
{
    return {v.x, v.y};
}

}  // namespace

Rigidbody2D::Rigidbody2D() : m_state(std::make_unique<detail::BodyState>()) {}

// The copy gets its own BodyState, so it shares no Box2D body with the source and joins the
// simulation only through OnEnable. The velocities are read through the getters because the
// source's settings hold just the last values set, not what the simulation made of them.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other), m_settings(other.m_settings), m_state(std::make_unique<detail::BodyState>())
{
    // A copy of a live body starts with its current motion.
    m_settings.velocity = other.velocity();
    m_settings.angularVelocity = other.angularVelocity();
}

Rigidbody2D::~Rigidbody2D()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveBody(*this);
    }
}

void Rigidbody2D::OnEnable()
{
    // When no physics is found the body stays outside the simulation, and the getters go on
    // answering from the settings.
    if (detail::Physics2DImpl* physics = detail::Physics2DImpl::For(*this)) {
        physics->AddBody(*this);
    }
}

void Rigidbody2D::OnDisable()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveBody(*this);
    }
}

bool Rigidbody2D::inSimulation() const
{
    return m_state->body != nullptr;
}

// Unlike drag or gravity scale, this goes through Physics2DImpl and not straight to the Box2D
// body. SetSimulated and SetFreezeRotation take the same route.
void Rigidbody2D::SetBodyType(BodyType2D type)
{
    m_settings.bodyType = type;
    if (m_state->physics != nullptr) {
        m_state->physics->ApplyBodySettings(*this);
    }
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    m_settings.simulated = simulated;
    if (m_state->physics != nullptr) {
        m_state->physics->ApplyBodySettings(*this);
    }
}

void Rigidbody2D::SetMass(float mass)
{
    // NaN fails the first comparison and infinity the second test, so neither gets into the
    // settings.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        LogError("physics", Str("Rigidbody2D on '", gameObject().name(), "': mass must be above 0, got ",
                                mass, "; keeping ", m_settings.mass));
        return;
    }
    m_settings.mass = mass;
    if (m_state->physics != nullptr) {
        m_state->physics->UpdateMass(*this);
    }
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_settings.gravityScale = scale;
    if (m_state->body != nullptr) {
        m_state->body->SetGravityScale(scale);
        // Box2D does not move sleeping bodies, so a resting one would ignore the new gravity until
        // something else woke it.
        m_state->body->SetAwake(true);
    }
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_settings.linearDrag = drag;
    if (m_state->body != nullptr) {
        m_state->body->SetLinearDamping(drag);
    }
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_settings.angularDrag = drag;
    if (m_state->body != nullptr) {
        m_state->body->SetAngularDamping(drag);
    }
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    m_settings.freezeRotation = freeze;
    if (m_state->physics != nullptr) {
        m_state->physics->ApplyBodySettings(*this);
    }
}

void Rigidbody2D::SetCollisionDetection(CollisionDetection2D mode)
{
    m_settings.collisionDetection = mode;
    if (m_state->body != nullptr) {
        // A Box2D bullet is also checked continuously against other moving bodies, at a higher
        // cost.
        m_state->body->SetBullet(mode == CollisionDetection2D::Continuous);
    }
}

// Forces and contacts change the live velocity without touching the settings, so the body's own
// value comes first.
glm::vec2 Rigidbody2D::velocity() const
{
    return m_state->body != nullptr ? ToGlm(m_state->body->GetLinearVelocity()) : m_settings.velocity;
}

void Rigidbody2D::SetVelocity(const glm::vec2& velocity)
{
    m_settings.velocity = velocity;
    if (m_state->body != nullptr) {
        m_state->body->SetLinearVelocity(ToB2(velocity));
    }
}

float Rigidbody2D::angularVelocity() const
{
    return m_state->body != nullptr ? glm::degrees(m_state->body->GetAngularVelocity())
                                    : m_settings.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    m_settings.angularVelocity = degreesPerSecond;
    if (m_state->body != nullptr) {
        m_state->body->SetAngularVelocity(glm::radians(degreesPerSecond));
    }
}

bool Rigidbody2D::IsAwake() const
{
    return m_state->body != nullptr && m_state->body->IsAwake();
}

// WakeUp and Sleep only reach a live body; without one the request is not remembered.
void Rigidbody2D::WakeUp()
{
    if (m_state->body != nullptr) {
        m_state->body->SetAwake(true);
    }
}

void Rigidbody2D::Sleep()
{
    if (m_state->body != nullptr) {
        m_state->body->SetAwake(false);
    }
}

glm::vec2 Rigidbody2D::position() const
{
    if (m_state->body != nullptr) {
        return ToGlm(m_state->body->GetPosition());
    }
    const glm::vec3 p = transform().position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const
{
    if (m_state->body != nullptr) {
        return glm::degrees(m_state->body->GetAngle());
    }
    return glm::degrees(detail::Physics2DImpl::PoseOf(transform()).angle);
}

// Without a live body there is no mass centre to ask for, so the position stands in.
glm::vec2 Rigidbody2D::worldCenterOfMass() const
{
    return m_state->body != nullptr ? ToGlm(m_state->body->GetWorldCenter()) : position();
}

// Moves transform and body together, keeping the transform's z and the body's angle. The hierarchy
// version is read after the transform is written, so that this change counts as already seen. A
// queued target is dropped, since it would otherwise pull the body away again at the next step.
void Rigidbody2D::SetPosition(const glm::vec2& p)
{
    Transform& t = transform();
    const glm::vec3 old = t.position();
    t.SetPosition({p.x, p.y, old.z});
    if (m_state->body != nullptr) {
        m_state->body->SetTransform(ToB2(p), m_state->body->GetAngle());
        m_state->written.position = ToB2(p);
        m_state->seenVersion = t.hierarchyVersion();
        m_state->hasTargetPosition = false;
    }
}

// The counterpart of SetPosition for the angle. It keeps the other two Euler angles and drops only
// a queued angle, so a queued position still takes effect.
void Rigidbody2D::SetRotation(float degrees)
{
    Transform& t = transform();
    const float radians = glm::radians(degrees);
    const glm::vec3 euler = t.eulerAngles();
    t.SetEulerAngles({euler.x, euler.y, degrees});
    if (m_state->body != nullptr) {
        m_state->body->SetTransform(m_state->body->GetPosition(), radians);
        m_state->written.angle = radians;
        m_state->seenVersion = t.hierarchyVersion();
        m_state->hasTargetAngle = false;
    }
}

// A live body keeps its place until the next step. Calling this again before then replaces the
// target, so the latest one wins. Without a live body there is no step to wait for, and the move
// happens at once.
void Rigidbody2D::MovePosition(const glm::vec2& target)
{
    if (m_state->body == nullptr) {
        SetPosition(target);
        return;
    }
    m_state->hasTargetPosition = true;
    m_state->targetPosition = ToB2(target);
    m_state->physics->QueueMove(*this);
}

// Position and angle have separate flags, so one step can carry out both moves.
void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_state->body == nullptr) {
        SetRotation(degrees);
        return;
    }
    m_state->hasTargetAngle = true;
    m_state->targetAngle = glm::radians(degrees);
    m_state->physics->QueueMove(*this);
}

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode)
{
    // Only dynamic bodies respond to forces; for the others, and without a live body, the call
    // does nothing.
    if (m_state->body == nullptr || m_state->body->GetType() != b2_dynamicBody) {
        return;
    }
    // A force acts over the step, an impulse at once. For a mass of 2, an impulse of 4 adds a
    // speed of 2, while a force of 4 over a 0.02 s step adds 0.04.
    if (mode == ForceMode2D::Force) {
        m_state->body->ApplyForceToCenter(ToB2(force), true);
    } else {
        m_state->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    }
}

// As AddForce, but a line of force that misses the centre of mass also makes the body spin.
void Rigidbody2D::AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint, ForceMode2D mode)
{
    if (m_state->body == nullptr || m_state->body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Force) {
        m_state->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    } else {
        m_state->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (m_state->body == nullptr || m_state->body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Force) {
        m_state->body->ApplyTorque(torque, true);
    } else {
        m_state->body->ApplyAngularImpulse(torque, true);
    }
}

}  // namespace eng
