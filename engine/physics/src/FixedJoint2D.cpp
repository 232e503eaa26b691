/*
 * Welds two bodies in the relative pose they have when the joint is built.
 */
#include "eng/physics/FixedJoint2D.h"

#include "Physics2DImpl.h"

#include <algorithm>

namespace eng {

void FixedJoint2D::SetSpring(float frequencyHz, float dampingRatio)
{
    m_frequency = std::max(frequencyHz, 0.0f);
    m_dampingRatio = std::max(dampingRatio, 0.0f);
    SettingsChanged();
}

void FixedJoint2D::Build(detail::JointBuild& build) const
{
    b2WeldJointDef& def = build.weld;
    def.localAnchorA = build.localAnchorA;
    def.localAnchorB = build.localAnchorB;
    def.referenceAngle = build.bodyB->GetAngle() - build.bodyA->GetAngle();
    // Without a frequency, stiffness and damping are left alone and the weld is rigid; otherwise
    // they are derived from both bodies' masses.
    if (m_frequency > 0.0f) {
        b2AngularStiffness(def.stiffness, def.damping, m_frequency, m_dampingRatio, build.bodyA, build.bodyB);
    }
    build.def = &def;
}

}  // namespace eng
