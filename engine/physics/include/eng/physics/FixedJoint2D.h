#pragma once

#include "eng/physics/Joint2D.h"

namespace eng {

// Holds the two bodies in the relative pose they had when it was built;
// with a frequency above 0 the hold is springy.
class FixedJoint2D : public Joint2D {
public:
    ENG_COMPONENT(FixedJoint2D)
    static void Describe(TypeBuilder<FixedJoint2D>& t);  // PhysicsTypes.cpp

    float frequency() const { return m_frequency; }
    float dampingRatio() const { return m_dampingRatio; }
    void SetSpring(float frequencyHz, float dampingRatio);

private:
    void Build(detail::JointBuild& build) const override;
    float m_frequency = 0.0f;
    float m_dampingRatio = 0.0f;
};

}  // namespace eng
