/*
 * Each update moves the object to the world point that the camera gives for the target's position,
 * whose x and y are read as screen coordinates; without a target or camera it stays put.
 */
#include "game/core/ConstantOnScreenPositionController.h"

#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace Game::UI {

void ConstantOnScreenPositionController::Init(eng::Transform* target)
{
    myTarget = target != nullptr ? &target->gameObject() : nullptr;
    myCamera = eng::Camera::main();
}

void ConstantOnScreenPositionController::Update()
{
    const eng::SceneObject* targetObject = myTarget.Get();
    const eng::Camera* camera = myCamera.Get();
    if (targetObject == nullptr || camera == nullptr) {
        return;
    }
    const glm::vec3 screen = targetObject->transform().position();
    // A camera at z = -10 gives a depth of 8.
    const float depth = -0.8f * camera->transform().position().z;
    transform().SetPosition(camera->ScreenToWorldPoint({screen.x, screen.y, depth}));
}

}  // namespace Game::UI
