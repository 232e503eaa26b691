/*
 * Lets two bodies turn about a shared anchor, with an optional motor and angle limits. Angles are
 * degrees here and radians in Box2D. Motor and limit changes go straight to a live joint; without
 * one they are stored and marked for the next build.
 */
#include "eng/physics/HingeJoint2D.h"

#include "Physics2DImpl.h"

#include <glm/trigonometric.hpp>

#include <utility>

namespace eng {

void HingeJoint2D::SetMotor(bool use, float speedDegreesPerSecond, float maxTorque)
{
    m_useMotor = use;
    m_motorSpeed = speedDegreesPerSecond;
    m_maxMotorTorque = maxTorque;
    // In place, so the hinge keeps its reference angle.
    if (auto* joint = static_cast<b2RevoluteJoint*>(jointState().joint)) {
        joint->EnableMotor(use);
        joint->SetMotorSpeed(glm::radians(speedDegreesPerSecond));
        joint->SetMaxMotorTorque(maxTorque);
        joint->GetBodyA()->SetAwake(true);
        return;
    }
    SettingsChanged();
}

void HingeJoint2D::SetLimits(bool use, float lowerDegrees, float upperDegrees)
{
    // Box2D expects lower <= upper, so limits of 30 and -10 become -10 and 30.
    if (lowerDegrees > upperDegrees) {
        std::swap(lowerDegrees, upperDegrees);
    }
    m_useLimits = use;
    m_lowerAngle = lowerDegrees;
    m_upperAngle = upperDegrees;
    if (auto* joint = static_cast<b2RevoluteJoint*>(jointState().joint)) {
        joint->EnableLimit(use);
        joint->SetLimits(glm::radians(lowerDegrees), glm::radians(upperDegrees));
        joint->GetBodyA()->SetAwake(true);
        return;
    }
    SettingsChanged();
}

float HingeJoint2D::jointAngle() const
{
    const auto* joint = static_cast<const b2RevoluteJoint*>(jointState().joint);
    return joint != nullptr ? glm::degrees(joint->GetJointAngle()) : 0.0f;
}

void HingeJoint2D::Build(detail::JointBuild& build) const
{
    b2RevoluteJointDef& def = build.revolute;
    def.localAnchorA = build.localAnchorA;
    def.localAnchorB = build.localAnchorB;
    // The pose at build time counts as angle zero, so a rebuild would shift the meaning of the
    // limits.
    def.referenceAngle = build.bodyB->GetAngle() - build.bodyA->GetAngle();
    def.enableMotor = m_useMotor;
    def.motorSpeed = glm::radians(m_motorSpeed);
    def.maxMotorTorque = m_maxMotorTorque;
    def.enableLimit = m_useLimits;
    def.lowerAngle = glm::radians(m_lowerAngle);
    def.upperAngle = glm::radians(m_upperAngle);
    build.def = &def;
}

}  // namespace eng
