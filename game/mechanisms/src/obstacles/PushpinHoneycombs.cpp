/*
 * Moves the pins found under the target object to this one, so that they become its direct
 * children. Without a target it does nothing.
 */
#include "game/mechanisms/obstacles/PushpinHoneycombs.h"

#include "game/mechanisms/obstacles/PushPinObject.h"

#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void PushpinHoneycombs::Describe(eng::TypeBuilder<PushpinHoneycombs>& t)
{
    t.Ref("target", &PushpinHoneycombs::target);
}

void PushpinHoneycombs::ImportFromTarget()
{
    if (eng::SceneObject* from = target.Get()) {
        for (PushPinObject* pin : from->GetComponentsInChildren<PushPinObject>()) {
            pin->transform().SetParent(&transform(), true);
        }
    }
}

}  // namespace Game::Mechanisms
