/*
 * Holds two anchors at a set distance, or at most that far apart, by filling in a Box2D distance
 * joint that the joint base class builds.
 */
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
    b2DistanceJointDef& def = detail::StartDistanceJoint(build, m_autoConfigureDistance, m_distance);
    // Zero stiffness means no spring: the length limits alone hold the bodies. Equal limits act as
    // a rod, a zero minimum as a rope.
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.minLength = m_maxDistanceOnly ? 0.0f : def.length;
    def.maxLength = def.length;
}

}  // namespace eng
