#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace eng {
class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;

// A portal: a body entering its input trigger vanishes for delayTime (counted
// in physics ticks) and comes out halfway between the output's centre and the
// point matching where it entered, leaving along the output's down axis at
// its entry speed (or with its entry velocity turned by the angle between the
// frames, or at rest), plus helpOutputVelocity down the output. A body that
// enters with two colliders is carried twice, as designed.
class PortalObject : public eng::Component {
public:
    ENG_COMPONENT(PortalObject)
    static void Describe(eng::TypeBuilder<PortalObject>& t);

    // One colour variant of the portal's tubes.
    struct ColorTubes {
        eng::Handle<eng::SceneObject> tubeIn;
        eng::Handle<eng::SceneObject> tubeOut;
        void SetActive(bool active) const;
    };

    std::int32_t colorMode = 0;
    std::vector<eng::Handle<eng::SceneObject>> colorTubesIn;
    std::vector<eng::Handle<eng::SceneObject>> colorTubesOut;
    eng::Handle<eng::SceneObject> portalInput;
    eng::Handle<eng::SceneObject> portalOutput;
    float delayTime = 0.5f;
    bool useOriginalInputVelocity = true;
    bool useOriginalInputDirrection = false;
    float helpOutputVelocity = 0.0f;

    // The tube pairs (from the two lists, pairwise).
    std::vector<ColorTubes> colorTubes() const;
    void TransferToPortalOutput(eng::Rigidbody2D& body);
    // Transfers under way (tests and diagnostics).
    int TransfersRunning() const { return m_running; }

    // Shows only the pair at colorMode, clamped to 0..count (count: none).
    void Awake() override;

private:
    eng::Routine Co_TransferToPortalOutput(eng::Handle<eng::Rigidbody2D> body);
    int m_running = 0;
};

// The portal's entrance trigger.
class PortalInputTrigger : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(PortalInputTrigger)
    static void Describe(eng::TypeBuilder<PortalInputTrigger>& t);

    eng::Handle<PortalObject> portal;
    std::vector<eng::Handle<eng::Rigidbody2D>> inputRigidbodies;

    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;
};

// A crossroad: a ball is hidden for as long as it would take to travel to
// the exit at its own speed (times timeMultiplier, in real time), then comes
// out on the exit's local y axis with its velocity and spin. The wait is
// capped at kMaxHiddenSeconds, so a ball entering at rest still comes out;
// it is owned by this component and ends with it.
class CrossroadObject : public eng::Component {
public:
    ENG_COMPONENT(CrossroadObject)
    static void Describe(eng::TypeBuilder<CrossroadObject>& t);

    static constexpr float kMaxHiddenSeconds = 2.0f;

    eng::Handle<eng::SceneObject> enter;
    eng::Handle<eng::SceneObject> exit;
    float timeMultiplier = 1.0f;

    void Transport(eng::Rigidbody2D& body);
    // Real seconds a ball at `from` moving at `speed` stays hidden before it
    // appears at `to` (whole milliseconds, at most kMaxHiddenSeconds).
    float HiddenSeconds(const glm::vec2& from, const glm::vec2& to, float speed) const;

private:
    eng::Routine Co_Transport(eng::Handle<eng::Rigidbody2D> body);
};

// The crossroad's entrance trigger.
class CrossroadEnter : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(CrossroadEnter)
    static void Describe(eng::TypeBuilder<CrossroadEnter>& t);

    eng::Handle<CrossroadObject> transporter;
    std::vector<eng::Handle<BallObject>> balls;

    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
};

// A trampoline: a ball in its trigger is sent off along its entry direction
// mirrored about the trampoline's up axis (or along customDirection) at its
// speed times velocityMultiplier, on entry and again at every physics step it
// stays (so a multiplier above 1 compounds, as designed). With
// useSimulatedPhysics the collider is solid and the code stays out of it;
// the trigger flag follows that setting each frame.
class TramplineMapObject : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(TramplineMapObject)
    static void Describe(eng::TypeBuilder<TramplineMapObject>& t);

    float velocityMultiplier = 1.0f;
    bool useCustomDirection = false;
    bool useSimulatedPhysics = false;
    glm::vec2 customDirection{0.0f, 1.0f};

    void ChangeVelocity(BallObject& ball);
    std::size_t BallsInside() const { return balls.size(); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerStay2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;

private:
    void SyncTrigger();
    std::vector<std::pair<eng::Handle<BallObject>, glm::vec2>> balls;
    eng::Handle<eng::Collider2D> collider;
};

}  // namespace Game::Mechanisms
