#pragma once

namespace eng {
class SceneObject;
}

namespace Core {

// What the core's event hubs carry of a ball, so that they name no
// mechanism type: the ball code implements it, and a listener that needs
// more of the ball is one of the mechanisms and knows the ball's own type.
class IBall {
public:
    virtual ~IBall() = default;
    // The scene object the ball is on.
    virtual eng::SceneObject& BallSceneObject() = 0;
};

}  // namespace Core
