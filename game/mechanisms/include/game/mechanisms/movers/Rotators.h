#pragma once

#include "game/mechanisms/IActivatableMechanic.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Tween.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace eng {
class Collider3D;
class Rigidbody2D;
class Transform;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// The part the two turning rotators share: the touch collider, the turn's
// settings and state, and the press cycle (a pointer down presses, a
// pointer up releases the camera's follow, Activate does both).
class TurningRotator : public eng::Component,
                       public IActivatableMechanic,
                       public eng::PointerDownHandler,
                       public eng::PointerUpHandler {
public:
    eng::Handle<eng::Collider3D> touchCollider;
    float turnTime = 1.0f;
    float stepAngle = 90.0f;
    bool isSwitcherMode = false;

    bool isActive = false;
    bool isTurned = false;
    float startAngle = 0.0f;
    float currentAngle = 0.0f;
    float targetAngle = 0.0f;
    float turnTimer = 0.0f;
    float totalTurnTime = 0.0f;

    virtual void Press() = 0;
    // Resumes the camera's follow.
    void Release();
    void Activate() override;

    void OnPointerDown(const eng::PointerEventData& data) override;
    void OnPointerUp(const eng::PointerEventData& data) override;
};

// A body (usually a tube) the player turns. Step mode: each press turns it
// by stepAngle over turnTime, linearly, and presses during a turn are
// ignored. Switcher mode: a press flips it between its start angle and
// start + stepAngle, reversing a running turn from where the body is. Every
// press sends the player-input event and pauses the camera follow until
// release. The turn runs per physics tick through MoveRotation.
class TubeRotatingObject : public TurningRotator {
public:
    ENG_COMPONENT(TubeRotatingObject)
    static void Describe(eng::TypeBuilder<TubeRotatingObject>& t);

    eng::Handle<eng::Rigidbody2D> body;
    std::string materialName;

    void Press() override;
    // Touch collider off; the materials named materialName among the
    // parent's renderers greyed.
    void Init() override;

    void Start() override;
    void FixedUpdate() override;
};

// Several bodies turned together about the rotator's own position, each
// keeping its start rotation as an offset. Step presses add up (the timer
// restarts at each), and the group's angle is re-eased towards the target
// every tick, so a turn slows into its end.
class MultipleObjectRotator : public TurningRotator {
public:
    ENG_COMPONENT(MultipleObjectRotator)
    static void Describe(eng::TypeBuilder<MultipleObjectRotator>& t);

    std::vector<eng::Handle<eng::Rigidbody2D>> bodies;
    std::vector<float> startRotations;
    std::vector<glm::vec3> startPositions;

    void Press() override;
    void Init() override;

    void Start() override;
    void FixedUpdate() override;
};

// A flap whose root flips between maxRotateLeft and maxRotateRight on each
// press (the first press goes left), tweened in world rotation along the
// shortest way over timeScale x speedRotate seconds.
class Obj_Switcher : public eng::Component, public IActivatableMechanic, public eng::PointerDownHandler {
public:
    ENG_COMPONENT(Obj_Switcher)
    static void Describe(eng::TypeBuilder<Obj_Switcher>& t);

    eng::Handle<eng::SceneObject> rootTransofrm;
    eng::Handle<eng::Collider3D> touchCollider;
    float speedRotate = 1.0f;
    float maxRotateLeft = 40.0f;
    float maxRotateRight = -40.0f;
    bool bLeftRotate = false;

    void Press();
    void Activate() override;
    void Init() override;
    void OnPointerDown(const eng::PointerEventData& data) override;

    // The running flip (tests).
    const eng::Tween& FlipTween() const { return m_tween; }

private:
    eng::Tween m_tween;
};

}  // namespace Game::Mechanisms
