#pragma once

#include "eng/physics/Joint2D.h"

namespace eng {

// The two bodies turn freely about the anchor, optionally driven by a motor
// and held between two angles. Angles in degrees, relative to the pose the
// bodies had when the joint was built.
class HingeJoint2D : public Joint2D {
public:
    ENG_COMPONENT(HingeJoint2D)
    static void Describe(TypeBuilder<HingeJoint2D>& t);  // PhysicsTypes.cpp

    bool useMotor() const { return m_useMotor; }
    // Degrees per second; torque in N*m.
    float motorSpeed() const { return m_motorSpeed; }
    float maxMotorTorque() const { return m_maxMotorTorque; }
    void SetMotor(bool use, float speedDegreesPerSecond, float maxTorque);

    bool useLimits() const { return m_useLimits; }
    float lowerAngle() const { return m_lowerAngle; }
    float upperAngle() const { return m_upperAngle; }
    // A lower limit above the upper one is swapped.
    void SetLimits(bool use, float lowerDegrees, float upperDegrees);

    // The current angle between the bodies, degrees (0 out of the simulation).
    float jointAngle() const;

private:
    void Build(detail::JointBuild& build) const override;
    bool m_useMotor = false;
    float m_motorSpeed = 0.0f;
    float m_maxMotorTorque = 10000.0f;
    bool m_useLimits = false;
    float m_lowerAngle = 0.0f;
    float m_upperAngle = 0.0f;
};

}  // namespace eng
