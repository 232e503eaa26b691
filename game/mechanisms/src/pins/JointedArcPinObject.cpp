/*
 * A press on one of an arc's pins frees that side of the arc and sends the pin flying off along
 * its own up axis, after which it is deactivated. The arc's unlock count is the state shared
 * between the pins: once it is above zero, further presses are ignored. The remaining pin
 * therefore also loses its highlight.
 */
#include "game/mechanisms/pins/JointedArcPinObject.h"

#include "game/core/GameplayEvents.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/pins/JointedArc.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/app/TransformTweens.h"
#include "eng/physics/Collider3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/TweenManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstring>

namespace Game::Mechanisms {

void JointedArcPinObject::Describe(eng::TypeBuilder<JointedArcPinObject>& t)
{
    t.Ref("jointedArc", &JointedArcPinObject::jointedArc);
    t.Ref("otherJoint", &JointedArcPinObject::otherJoint);
}

void JointedArcPinObject::OnPointerDown(const eng::PointerEventData&)
{
    Press();
}

void JointedArcPinObject::Press()
{
    JointedArc* arc = jointedArc.Get();
    // Tested before the input event and the sounds, so a press that frees nothing is silent too.
    if (arc == nullptr || arc->CountUnlocks() != 0) {
        return;
    }
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    // The arc compares this object with its two joint objects, so the pin must be one of them for
    // a hinge to open.
    arc->JointRemoved(gameObject());
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayPullPinSound();
        sound->PlayJoinedArcSnap();
    }
    // Goes through inactive children as well, so the pin takes no more touches in flight.
    for (eng::Collider3D* c : gameObject().GetComponentsInChildren<eng::Collider3D>(true)) {
        c->SetEnabled(false);
    }
    eng::Transform& t = transform();
    const glm::vec3 up = glm::normalize(t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
    eng::TweenManager& tweens = eng::TweenManager::Main();
    // The callback runs after the flight, so it holds a handle and checks it instead of keeping a
    // reference to the object.
    const eng::Handle<eng::SceneObject> self(&gameObject());
    tweens.CreateSequence()
        .Append(eng::DoMove(t, t.position() + PinObject::kFlightDistance * up, PinObject::kFlightSeconds)
                    .SetEase(eng::Ease::InCirc))
        .Append(eng::DoScale(t, 1.0f, PinObject::kRescaleSeconds))
        .AppendCallback([self] {
            if (eng::SceneObject* o = self.Get()) {
                o->SetActive(false);
            }
        })
        .SetLink(gameObject().Id());
    // The other pin's highlight (its animated material) stops.
    if (JointedArcPinObject* other = otherJoint.Get()) {
        std::vector<eng::Component*> all = other->gameObject().GetComponentsInChildren<eng::Component>(true);
        for (eng::Component* c : all) {
            if (std::strcmp(c->TypeName(), "AnimatedMaterial") == 0) {
                c->gameObject().world().Destroy(c);
                // Stops at the first match, so one such component is removed per press.
                break;
            }
        }
    }
}

}  // namespace Game::Mechanisms
