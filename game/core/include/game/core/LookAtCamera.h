#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

namespace eng {
class Camera;
}

namespace Game::UI {

// Keeps its object turned as the camera is (looking along the camera's
// forward axis with its up axis), every frame and on Show; with onlyY, only
// the camera's yaw. Without myCamera it follows the main camera.
class LookAtCamera : public eng::Component {
public:
    ENG_COMPONENT(LookAtCamera)

    void Update() override { Show(); }
    void Show();

    eng::Handle<eng::Camera> myCamera;
    bool onlyY = false;
};

}  // namespace Game::UI
