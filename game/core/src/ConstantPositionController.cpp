/*
 * Holds an object in place each late update: at the follow target's pose while there is one,
 * otherwise at the pose recorded in Start.
 */
#include "game/core/ConstantPositionController.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace Core::UI {

void ConstantPositionController::Start()
{
    // The pose is kept in the space useLocalVariables selects, so the flag must not change
    // afterwards.
    const eng::Transform& own = transform();
    startPos = useLocalVariables ? own.localPosition() : own.position();
    startRot = useLocalVariables ? own.localRotation() : own.rotation();
}

void ConstantPositionController::LateUpdate()
{
    eng::Transform& own = transform();
    if (const eng::SceneObject* target = followTarget.Get()) {
        own.SetPositionAndRotation(target->transform().position(), target->transform().rotation());
    } else if (useLocalVariables) {
        own.SetLocalPosition(startPos);
        own.SetLocalRotation(startRot);
    } else {
        own.SetPositionAndRotation(startPos, startRot);
    }
}

}  // namespace Core::UI
