#pragma once

#include "game/mechanisms/IActivatableMechanic.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/physics/Collider3D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <limits>
#include <vector>

namespace Game::Map {

// A bowl whose two door bodies open (to 30 degrees either side of the left
// door's closed rotation, smoothly) while it is pressed, or toggle on each
// press when isToggleable. Held, it pauses the camera's follow. A mechanic
// button can drive it (Activate: a press and its release at once).
class BowlObject : public eng::Component,
                   public Game::Mechanisms::IActivatableMechanic,
                   public eng::PointerDownHandler,
                   public eng::PointerUpHandler {
public:
    ENG_COMPONENT(BowlObject)
    static void Describe(eng::TypeBuilder<BowlObject>& t);

    static constexpr float kOpenDegrees = 30.0f;
    static constexpr float kSmoothTime = 0.3f;
    static constexpr float kMaxDegreesPerSecond = 120.0f;

    eng::Handle<eng::Rigidbody2D> leftDoor;
    eng::Handle<eng::Rigidbody2D> rightDoor;
    eng::Handle<eng::Collider3D> touchCollider;
    std::vector<eng::Handle<eng::MeshRenderer>> renderers;
    bool isToggleable = false;
    bool isOpenStart = false;

    bool IsOpen() const { return isOpen; }
    float OpenAngle() const { return openAngle; }
    float DefaultRotation() const { return defaultRotation; }

    void Press();
    void Release();
    void Activate() override;
    void Init() override;

    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(const eng::PointerEventData&) override { Press(); }
    void OnPointerUp(const eng::PointerEventData&) override { Release(); }

private:
    bool isOpen = false;
    float openAngle = 0.0f;
    float openAngleVelocity = 0.0f;
    float defaultRotation = -std::numeric_limits<float>::infinity();
};

// Greys the renderers of a button-driven bowl part and stops its highlight.
void GreyForButtonControl(eng::Component& owner, eng::Collider3D* touchCollider,
                          const std::vector<eng::Handle<eng::MeshRenderer>>& renderers);
// Critically damped smoothing towards target (seconds, units per second).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace Game::Map
