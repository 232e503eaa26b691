#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"

#include <glm/vec2.hpp>

#include <limits>
#include <vector>

namespace eng {
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// One body a trigger has taken in, with the parent it had then.
struct InputBody {
    explicit InputBody(eng::Rigidbody2D& body);

    eng::Handle<eng::Rigidbody2D> rigidbody;
    eng::Handle<eng::SceneObject> parent;  // null: the body was at the scene root
    glm::vec2 localPos{0.0f};
};

// The cannon's turning body and its firing settings.
class CannonObject : public eng::Component {
public:
    ENG_COMPONENT(CannonObject)
    static void Describe(eng::TypeBuilder<CannonObject>& t);

    eng::Handle<eng::Rigidbody2D> cannonRigidbody;
    eng::Handle<eng::SceneObject> targetForHandle;
    float pushForce = 10.0f;
    float clampAngularVelocity = 20.0f;
    float TargetAngle = -50.0f;
    float TimeToShoot = 1.0f;

    eng::Rigidbody2D* CannonRigidbody() const { return cannonRigidbody.Get(); }
    float PushForce() const { return pushForce; }
};

// The cannon's mouth: swallows active and grey balls (held switched off
// under the cannon); TimeToShoot after the last one entered the cannon tilts
// to TargetAngle over 1 s, squashes its barrel by ShootAnimation over 0.3 s,
// fires every held ball at pushForce along the mouth's up axis, recovers
// over 0.3 s and tilts back over 1 s, all counted in physics ticks.
class CannonTriggerInput : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(CannonTriggerInput)
    static void Describe(eng::TypeBuilder<CannonTriggerInput>& t);

    static constexpr float kSquashSeconds = 0.3f;

    eng::Handle<CannonObject> cannonObject;
    eng::Handle<eng::SceneObject> cannonMesh;
    eng::AnimationCurve ShootAnimation;
    std::vector<InputBody> inputBodies;
    float timeToShoot = std::numeric_limits<float>::infinity();
    bool isShootingAnimation = false;

    void Push();
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;

private:
    eng::Routine RotateAndShoot();
    void SetBarrelScale(float y);
    void SetCannonAngle(float degrees);
};

// A fan blowing up its own axis: active balls and water and lava drops in
// its capsule trigger are pushed away from it, hardest at its base and on
// its centre line (nothing at a sideways distance of width / 1.8), with a
// slow pulse of FluctuationAmount. Its blades turn once a second.
class AirFan : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(AirFan)
    static void Describe(eng::TypeBuilder<AirFan>& t);

    float Power = 500.0f;
    float FluctuationAmount = 0.4f;
    eng::Handle<eng::SceneObject> Mesh;

    // The force the fan puts on a body at a world point at game time t.
    glm::vec2 ForceAt(const glm::vec2& worldPoint, double t) const;
    std::size_t BodiesInZone() const { return objectsInZone.size(); }
    float height() const { return m_height; }
    float width() const { return m_width; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;

private:
    std::vector<eng::Handle<eng::Rigidbody2D>> objectsInZone;
    float m_height = 0.0f;
    float m_width = 0.0f;
};

}  // namespace Game::Mechanisms
