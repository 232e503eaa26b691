/*
 * Holds an arc on two hinges until a joint object is reported removed; then the matching hinge is
 * disabled and the body turns dynamic.
 */
#include "game/mechanisms/pins/JointedArc.h"

#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void JointedArc::Describe(eng::TypeBuilder<JointedArc>& t)
{
    t.Ref("leftJoint", &JointedArc::leftJoint);
    t.Ref("rightJoint", &JointedArc::rightJoint);
    t.Ref("leftJointObj", &JointedArc::leftJointObj);
    t.Ref("rightJointObj", &JointedArc::rightJointObj);
}

void JointedArc::Start()
{
    rigidbodyComponent = gameObject().GetComponent<eng::Rigidbody2D>();
}

void JointedArc::Release(eng::HingeJoint2D* joint)
{
    if (joint != nullptr) {
        joint->SetEnabled(false);
    }
    // Looked up again here in case a joint is removed before Start has run.
    if (!rigidbodyComponent) {
        rigidbodyComponent = gameObject().GetComponent<eng::Rigidbody2D>();
    }
    if (eng::Rigidbody2D* body = rigidbodyComponent.Get()) {
        body->SetBodyType(eng::BodyType2D::Dynamic);
    }
    ++m_countUnlocks;
}

void JointedArc::JointRemoved(const eng::SceneObject& joint)
{
    // Joints are matched by address, so an object that is neither of the two changes nothing.
    if (leftJointObj.Get() == &joint) {
        Release(leftJoint.Get());
    }
    if (rightJointObj.Get() == &joint) {
        Release(rightJoint.Get());
    }
}

}  // namespace Game::Mechanisms
