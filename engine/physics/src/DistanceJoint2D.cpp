#include "eng/physics/DistanceJoint2D.h"

#include "Physics2DImpl.h"

#include <algorithm>

namespace eng {

DistanceJoint2D::DistanceJoint2D()
{
    SetAutoConfigureConnectedAnchor(false);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_distance = std::max(distance, 0.0f);
    SettingsChanged();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool on)
{
    m_autoConfigureDistance = on;
    SettingsChanged();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on)
{
    m_maxDistanceOnly = on;
    SettingsChanged();
}

void DistanceJoint2D::Build(detail::JointBuild& build) const
{
    b2DistanceJointDef& def = build.distance;
    def.localAnchorA = build.localAnchorA;
    def.localAnchorB = build.localAnchorB;
    const b2Vec2 a = build.bodyA->GetWorldPoint(build.localAnchorA);
    const b2Vec2 b = build.bodyB->GetWorldPoint(build.localAnchorB);
    def.length = m_autoConfigureDistance ? (b - a).Length() : m_distance;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.minLength = m_maxDistanceOnly ? 0.0f : def.length;
    def.maxLength = def.length;
    build.def = &def;
}

}  // namespace eng
