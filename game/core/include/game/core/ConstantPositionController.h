#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {
class SceneObject;
}

namespace Core::UI {

// Pins its object after every other per-frame update: onto followTarget's
// world position and rotation when there is one, else back to the pose it
// had when it started (local with useLocalVariables, world otherwise).
class ConstantPositionController : public eng::Component {
public:
    ENG_COMPONENT(ConstantPositionController)

    void Start() override;
    void LateUpdate() override;

    eng::Handle<eng::SceneObject> followTarget;
    bool useLocalVariables = false;
    glm::vec3 startPos{0.0f};
    glm::quat startRot{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Core::UI
