#pragma once

#include "eng/physics/Joint2D.h"

namespace eng {

// A rigid rod between the anchors, or with maxDistanceOnly a rope that only
// stops the anchors from going further apart.
class DistanceJoint2D : public Joint2D {
public:
    ENG_COMPONENT(DistanceJoint2D)
    static void Describe(TypeBuilder<DistanceJoint2D>& t);  // PhysicsTypes.cpp

    // The connected anchor is not configured automatically by default: it
    // is the connected body's origin, or the world origin without one.
    DistanceJoint2D();

    // Units; with autoConfigureDistance (the default) the distance between
    // the anchors when the joint is built.
    float distance() const { return m_distance; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return m_autoConfigureDistance; }
    void SetAutoConfigureDistance(bool on);
    bool maxDistanceOnly() const { return m_maxDistanceOnly; }
    void SetMaxDistanceOnly(bool on);

private:
    void Build(detail::JointBuild& build) const override;
    float m_distance = 1.0f;
    bool m_autoConfigureDistance = true;
    bool m_maxDistanceOnly = false;
};

}  // namespace eng
