#pragma once

#include "game/core/AnimationCurveData.h"
#include "game/core/BaseController.h"
#include "game/core/IBall.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/IExplodable.h"

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"
#include "eng/tween/Tween.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {
class CircleCollider2D;
class Collider2D;
class MaterialPropertyBlock;
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// A ball of a level: grey (waiting to be touched by an activated ball) or
// active (coloured, rolling, counted in the pot). An activated ball that
// touches a grey one raises MapEvents' grey-ball event; a freshly activated
// ball passes activation to the grey balls lying against it (in contact or
// within 0.9 world units), one ring every 0.05 s of game time. Dead balls
// are switched off and, with ball pooling on, go back to BallFabricModule.
// The object carries a Rigidbody2D, a CircleCollider2D and usually a
// BallEffectController.
class BallObject : public BaseControllers::BaseController,
                   public IExplodable,
                   public eng::CollisionHandler2D,
                   public Core::IBall {
public:
    ENG_COMPONENT(BallObject)
    static void Describe(eng::TypeBuilder<BallObject>& t);

    enum class BallState : std::int32_t { ACTIVE = 0, NON_ACTIVE_SIMULATED = 1, NON_ACTIVE = 2 };
    enum class BallKind : std::int32_t { Normal = 0, BigBall = 1 };
    enum class BallCoin : std::int32_t { Normal = 0, Coin = 1 };

    // World units within which grey balls follow an activation.
    static constexpr float kNearBallRadius = 0.9f;
    // Game seconds between one ring of the cascade and the next.
    static constexpr float kActivateDelay = 0.05f;

    BallObject();

    BallState ballType = BallState::NON_ACTIVE;
    BallKind ballKind = BallKind::Normal;
    BallCoin ballCoin = BallCoin::Normal;
    bool ballIsActive = false;
    bool alreadyActivated = false;
    bool isOverrideSize = false;
    float overrideSize = 0.5f;
    bool isOverrideRotation = false;
    // The scale curve of activation: its length in seconds and the scale
    // factor over normalised time 0..1 (no curve: no animation).
    float activateAnimationTime = 0.0f;
    eng::AnimationCurve activateAnimationCurve;
    eng::Handle<BallEffectController> effectController;
    std::vector<eng::Handle<eng::SceneObject>> stayBalls;
    bool shouldInterruptSkinScaleAnimation = false;

    BallEffectController* EffectController() const { return effectController.Get(); }
    eng::Collider2D* Collider();
    eng::Rigidbody2D* BallRigidbody();

    // Turns the ball active; nothing when it is already on "ActiveBall".
    void Activate(bool scaleAnimation, bool checkNearBall);
    // Body on and alreadyActivated set; state, layer and look untouched.
    void ActivateFromStart();
    // A ball with a body: dynamic and simulated.
    void ActivateRigidbody();
    void RescaleBall(float newScale, bool instant);
    // Kills the ball and announces it (MapEvents' ball-deactivated event).
    void DeactivateBall();
    // Kills the ball without the announcement. returnToPool false keeps it
    // out of the pool (a mechanism holds the ball to give it back later).
    void DeactivateBallStilly(bool returnToPool = true);
    // Breaks an ice coat when the ball wears one; otherwise dies.
    void Explode() override;
    // Core::IBall: the ball as the core's event hubs carry it.
    eng::SceneObject& BallSceneObject() override { return gameObject(); }
    void SetPropertyBlockBall(const eng::MaterialPropertyBlock& properties);

    // Running 0.05 s cascade routines of this ball (tests and diagnostics).
    int PendingActivations() const { return m_pendingActivations; }
    // Makes room for count cascade routines running at once (their frames
    // are kept for reuse), so a level's cascades allocate nothing in play.
    void ReserveActivationRoutines(std::size_t count);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;

private:
    void FindNearBalls();
    void ActivateStayBalls();
    void ActivateDelay(BallObject& ball);
    eng::Routine Co_ActivateDelay(eng::Handle<BallObject> ball);
    void ActivateSkinScaleAnimation();
    void ActivationSkinScaleAnimation();
    void Die(bool announce, bool returnToPool);

    Core::UI::AnimationCurveData activateAnimation;
    eng::Handle<eng::Collider2D> _collider;
    eng::Handle<eng::Rigidbody2D> ballRigidbody;
    eng::Tween _scaleTween;
    int m_pendingActivations = 0;
};

}  // namespace Game::Mechanisms
