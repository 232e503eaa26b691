#pragma once

#include "eng/physics/Joint2D.h"

namespace eng {

// A spring between the anchors, pulling toward the rest distance; it never
// stops the bodies from coming closer or going further.
class SpringJoint2D : public Joint2D {
public:
    ENG_COMPONENT(SpringJoint2D)
    static void Describe(TypeBuilder<SpringJoint2D>& t);  // PhysicsTypes.cpp

    // The connected anchor is not configured automatically by default: it
    // is the connected body's origin, or the world origin without one.
    SpringJoint2D();

    // Rest distance in units; with autoConfigureDistance (the default) it is
    // the distance between the anchors when the joint is built.
    float distance() const { return m_distance; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return m_autoConfigureDistance; }
    void SetAutoConfigureDistance(bool on);
    // Oscillations per second (> 0) and damping ratio (0: none, 1: critical).
    float frequency() const { return m_frequency; }
    float dampingRatio() const { return m_dampingRatio; }
    void SetSpring(float frequencyHz, float dampingRatio);

private:
    void Build(detail::JointBuild& build) const override;
    float m_distance = 1.0f;
    bool m_autoConfigureDistance = true;
    float m_frequency = 1.0f;
    float m_dampingRatio = 0.0f;
};

}  // namespace eng
