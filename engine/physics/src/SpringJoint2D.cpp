#include "eng/physics/SpringJoint2D.h"

#include "Physics2DImpl.h"

#include <algorithm>

namespace eng {

SpringJoint2D::SpringJoint2D()
{
    SetAutoConfigureConnectedAnchor(false);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_distance = std::max(distance, 0.0f);
    SettingsChanged();
}

void SpringJoint2D::SetAutoConfigureDistance(bool on)
{
    m_autoConfigureDistance = on;
    SettingsChanged();
}

void SpringJoint2D::SetSpring(float frequencyHz, float dampingRatio)
{
    m_frequency = frequencyHz;
    m_dampingRatio = std::max(dampingRatio, 0.0f);
    SettingsChanged();
}

void SpringJoint2D::Build(detail::JointBuild& build) const
{
    b2DistanceJointDef& def = detail::StartDistanceJoint(build, m_autoConfigureDistance, m_distance);
    if (m_frequency > 0.0f) {
        // No upper limit in effect (a million units), but a finite one: Box2D's limit bias is
        // the distance to the limit per step, which overflows for the largest
        // float and turns into NaN when neither body is dynamic (no mass).
        def.minLength = 0.0f;
        def.maxLength = 1.0e6f;
        b2LinearStiffness(def.stiffness, def.damping, m_frequency, m_dampingRatio, build.bodyA, build.bodyB);
    } else {
        // No frequency: a stiff rod.
        def.minLength = def.length;
        def.maxLength = def.length;
    }
}

}  // namespace eng
