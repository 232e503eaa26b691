/*
 * Keeps a joint's settings and its link to the simulation. Setters only mark the state dirty; the
 * simulation rebuilds the Box2D joint at its next Simulate. Enabling registers the joint, while
 * disabling or destroying it takes it out again.
 */
#include "eng/physics/Joint2D.h"

#include "Physics2DImpl.h"
#include "eng/scene/World.h"

namespace eng {

Joint2D::Joint2D() : m_state(std::make_unique<detail::JointState>()) {}

// The copy shares the settings but starts with a state of its own, outside any simulation, so two
// components never own one Box2D joint.
Joint2D::Joint2D(const Joint2D& other)
    : Component(other), m_common(other.m_common), m_state(std::make_unique<detail::JointState>())
{
}

Joint2D::~Joint2D()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveJoint(*this);
    }
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    m_common.connectedBody = body;
    SettingsChanged();
}

void Joint2D::SetAnchor(const glm::vec2& anchor)
{
    m_common.anchor = anchor;
    SettingsChanged();
}

void Joint2D::SetConnectedAnchor(const glm::vec2& anchor)
{
    m_common.connectedAnchor = anchor;
    SettingsChanged();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool on)
{
    m_common.autoConfigureConnectedAnchor = on;
    SettingsChanged();
}

void Joint2D::SetEnableCollision(bool on)
{
    m_common.enableCollision = on;
    SettingsChanged();
}

bool Joint2D::inSimulation() const
{
    return m_state->joint != nullptr;
}

glm::vec2 Joint2D::reactionForce(float dt) const
{
    // The negated test also turns away a NaN dt before the division.
    if (m_state->joint == nullptr || !(dt > 0.0f)) {
        return glm::vec2(0.0f);
    }
    const b2Vec2 f = m_state->joint->GetReactionForce(1.0f / dt);
    return {f.x, f.y};
}

void Joint2D::RemapReferences(const ReferenceMap& map)
{
    Component::RemapReferences(map);
    map.Remap(m_common.connectedBody);
}

void Joint2D::OnEnable()
{
    if (detail::Physics2DImpl* physics = detail::Physics2DImpl::For(*this)) {
        physics->AddJoint(*this);
    }
}

void Joint2D::OnDisable()
{
    if (m_state->physics != nullptr) {
        m_state->physics->RemoveJoint(*this);
    }
}

void Joint2D::SettingsChanged()
{
    // Several changes between two steps thus cost one rebuild.
    m_state->dirty = true;
}

detail::JointState& Joint2D::jointState() const
{
    return *m_state;
}

}  // namespace eng
