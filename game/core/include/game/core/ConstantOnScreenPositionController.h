#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

namespace eng {
class Camera;
class SceneObject;
class Transform;
}  // namespace eng

namespace Game::UI {

// Keeps a world object over a screen element: each frame, while the target
// lives, the object goes to the world point the camera sees at the target's
// x and y taken as screen pixels, at a depth of -0.8 x the camera's z.
class ConstantOnScreenPositionController : public eng::Component {
public:
    ENG_COMPONENT(ConstantOnScreenPositionController)

    // Keeps the target and the main camera.
    void Init(eng::Transform* target);
    void Update() override;

    // The object whose transform is followed (transforms have no handles).
    eng::Handle<eng::SceneObject> myTarget;
    eng::Handle<eng::Camera> myCamera;
};

}  // namespace Game::UI
