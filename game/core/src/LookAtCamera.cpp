/*
 * Gives the object the camera's rotation, or only its heading when onlyY is set; without a camera
 * nothing changes.
 */
#include "game/core/LookAtCamera.h"

#include "eng/render/Camera.h"
#include "eng/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Game::UI {

void LookAtCamera::Show()
{
    const eng::Camera* camera = myCamera ? myCamera.Get() : eng::Camera::main();
    if (camera == nullptr) {
        return;
    }
    const eng::Transform& view = camera->transform();
    if (!onlyY) {
        transform().SetRotation(view.rotation());
        return;
    }
    const glm::vec3 forward = view.forward();
    // Forward (0, 0, 1) gives yaw 0 and (1, 0, 0) gives 90 degrees; leaving out y drops the
    // camera's tilt.
    const float yaw = std::atan2(forward.x, forward.z);
    transform().SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Game::UI
