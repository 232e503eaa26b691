#pragma once

#include "eng/core/Object.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>

namespace eng {
class HingeJoint2D;
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// An arc hinged at both ends, each end held by a pin. Pulling one pin
// releases that hinge: the arc turns dynamic and swings on the other.
class JointedArc : public eng::Component {
public:
    ENG_COMPONENT(JointedArc)
    static void Describe(eng::TypeBuilder<JointedArc>& t);

    eng::Handle<eng::HingeJoint2D> leftJoint;
    eng::Handle<eng::HingeJoint2D> rightJoint;
    eng::Handle<eng::SceneObject> leftJointObj;
    eng::Handle<eng::SceneObject> rightJointObj;

    // Hinges released so far.
    std::int32_t CountUnlocks() const { return m_countUnlocks; }
    void JointRemoved(const eng::SceneObject& joint);

    void Start() override;

private:
    void Release(eng::HingeJoint2D* joint);

    eng::Handle<eng::Rigidbody2D> rigidbodyComponent;
    std::int32_t m_countUnlocks = 0;
};

}  // namespace Game::Mechanisms
