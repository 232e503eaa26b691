/*
 * Runs a ball's life from grey and resting, through activation, to its end. Activate switches
 * layer and body, then can wake grey neighbours, each of which does the same after a short delay,
 * so activation spreads as a cascade through touching balls. The object's layer decides whether a
 * ball still counts as grey, and stayBalls holds the neighbours to wake next. Die ends that life
 * and may hand the ball to the pool, from where it can be activated again.
 */
#include "game/mechanisms/BallObject.h"

#include "game/core/LumenoConfig.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/IBallIceCoat.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/SharedFriction.h"

#include "eng/core/Random.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <vector>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::BallObject::BallState,
               {"ACTIVE", Game::Mechanisms::BallObject::BallState::ACTIVE},
               {"NON_ACTIVE_SIMULATED", Game::Mechanisms::BallObject::BallState::NON_ACTIVE_SIMULATED},
               {"NON_ACTIVE", Game::Mechanisms::BallObject::BallState::NON_ACTIVE});
ENG_ENUM_NAMES(Game::Mechanisms::BallObject::BallKind,
               {"Normal", Game::Mechanisms::BallObject::BallKind::Normal},
               {"BigBall", Game::Mechanisms::BallObject::BallKind::BigBall});
ENG_ENUM_NAMES(Game::Mechanisms::BallObject::BallCoin,
               {"Normal", Game::Mechanisms::BallObject::BallCoin::Normal},
               {"Coin", Game::Mechanisms::BallObject::BallCoin::Coin});
}  // namespace eng

namespace Game::Mechanisms {

namespace {

// Can be null, so callers test the result before playing anything.
Game::Sound::SoundModule* Sound()
{
    return Game::Sound::SoundModule::Instance();
}

}  // namespace

void BallObject::Describe(eng::TypeBuilder<BallObject>& t)
{
    t.Field("ballType", &BallObject::ballType, BallState::NON_ACTIVE);
    t.Field("ballKind", &BallObject::ballKind, BallKind::Normal);
    t.Field("ballCoin", &BallObject::ballCoin, BallCoin::Normal);
    t.Field("isOverrideSize", &BallObject::isOverrideSize, false);
    t.Field("overrideSize", &BallObject::overrideSize, 0.5f);
    t.Field("isOverrideRotation", &BallObject::isOverrideRotation, false);
    t.Field("activateAnimationTime", &BallObject::activateAnimationTime, 0.0f);
    t.Field("activateAnimation", &BallObject::activateAnimationCurve, eng::AnimationCurve{});
    t.Ref("effectController", &BallObject::effectController);
}

BallObject::BallObject() : BaseController("Game.Mechanisms.BallObject") {}

// Looks the component up again when the cached handle is empty, so it also works before Awake has
// run.
eng::Collider2D* BallObject::Collider()
{
    if (!_collider) {
        _collider = gameObject().GetComponent<eng::Collider2D>();
    }
    return _collider.Get();
}

eng::Rigidbody2D* BallObject::BallRigidbody()
{
    if (!ballRigidbody) {
        ballRigidbody = gameObject().GetComponent<eng::Rigidbody2D>();
    }
    return ballRigidbody.Get();
}

void BallObject::Awake()
{
    _collider = gameObject().GetComponent<eng::Collider2D>();
    ballRigidbody = gameObject().GetComponent<eng::Rigidbody2D>();
    if (!effectController) {
        // Every ball can show the player's ball effect, also one a level file
        // places without the component.
        BallEffectController* effect = gameObject().GetComponent<BallEffectController>();
        effectController = effect != nullptr ? effect : &gameObject().AddComponent<BallEffectController>();
    }
    _scaleTween = eng::Tween();
    SharedFriction<BallObject>::ApplyTo(gameObject());
    if (eng::Rigidbody2D* body = ballRigidbody.Get()) {
        body->SetCollisionDetection(eng::CollisionDetection2D::Discrete);
        body->SetFreezeRotation(false);
        body->SetAngularDrag(0.7f);
    }
    // Needs both a time and a curve. Without them activateAnimation is not set here, and
    // ActivationSkinScaleAnimation skips a ball that has no usable animation.
    if (activateAnimationTime > 0.0f && !activateAnimationCurve.empty()) {
        activateAnimation = Core::UI::AnimationCurveData(activateAnimationTime, activateAnimationCurve);
    }
    // A copy starts with no neighbours and no pending cascade of its original;
    // the cascade lists neighbours here every activation, without allocating.
    stayBalls.clear();
    stayBalls.reserve(16);
    m_pendingActivations = 0;
}

// Runs on each enabling, while the matching removal waits for OnDestroy. Disabling a ball, as the
// pool does, does not remove it from the bumpers here.
void BallObject::OnEnable()
{
    Game::Map::MapTools::AddBallToBumpers(*this);
}

void BallObject::OnDestroy()
{
    Game::Map::MapTools::RemoveBallFromBumpers(eng::Handle<BallObject>(this));
}

void BallObject::Start()
{
    eng::Transform& t = transform();
    if (isOverrideSize) {
        t.SetLocalScale(glm::vec3(overrideSize));
    }
    glm::vec3 p = t.localPosition();
    // Depth follows the size, so this must come after the size override: a scale of 0.5 gives z =
    // -(0.25 + 0.25) = -0.5.
    p.z = -(t.localScale().x * 0.5f + 0.25f);
    t.SetLocalPosition(p);
    if (!isOverrideRotation) {
        const float spin = eng::Random::Range(0.0f, 360.0f);
        t.SetRotation(glm::angleAxis(glm::radians(spin), glm::vec3(0, 0, 1)) * t.rotation());
        const float r1 = eng::Random::Range(0.0f, 1.0f);
        const float r2 = eng::Random::Range(0.0f, 1.0f);
        const float tilt = eng::Random::Range(-30.0f, 30.0f);
        const glm::vec3 axis(r1, r2, 0.0f);
        // Both random parts can be zero, and a zero vector cannot be normalized.
        if (glm::length(axis) > 0.0f) {
            t.SetRotation(glm::angleAxis(glm::radians(tilt), glm::normalize(axis)) * t.rotation());
        }
    }
    // A ball placed on the active layer never gets past the first check in Activate, so its effect
    // is started here.
    if (gameObject().layer() == LayersController::ActiveBallLayer) {
        if (BallEffectController* effect = EffectController()) {
            effect->Init();
        }
    }
}

void BallObject::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    const int own = gameObject().layer();
    eng::SceneObject& otherBody = collision.otherBodyObject();
    const int bodyLayer = otherBody.layer();
    const int colliderLayer = collision.otherObject().layer();

    // Two grey balls in contact remember each other, which lets activation pass between them later
    // without a new collision.
    if (own == LayersController::NonActiveBallLayer && bodyLayer == LayersController::NonActiveBallLayer) {
        stayBalls.emplace_back(&otherBody);
    }
    if (alreadyActivated) {
        const float v = glm::length(collision.relativeVelocity);
        if (bodyLayer == LayersController::DefaultLayer || bodyLayer == LayersController::ActiveBallLayer) {
            if (auto* sound = Sound()) {
                sound->PlayBallCollisionSound(v);
            }
        } else if (bodyLayer == LayersController::KeyLayer) {
            if (auto* sound = Sound()) {
                sound->PlayBallCollisionSound(v);
                sound->PlayKeyLayerAddonSound(v);
            }
        } else if (bodyLayer == LayersController::NonActiveBallLayer) {
            if (BallObject* grey = otherBody.GetComponent<BallObject>()) {
                // Only announces the touch. The grey ball is not activated by this method.
                Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(*grey);
            }
        }
        // Tested apart from the chain above and on the collider's own layer, so a trap collider
        // works even when its body is on another layer. One hit can therefore play a collision
        // sound and also end the ball.
        if (colliderLayer == LayersController::TrapLayer) {
            if (auto* sound = Sound()) {
                sound->PlayBallBallDestroySound();
            }
            DeactivateBall();
        }
        return;
    }
    // Grey balls that already move in the simulation can be lost in lava or traps; a NON_ACTIVE
    // one ignores both.
    if (ballType == BallState::NON_ACTIVE_SIMULATED &&
        (bodyLayer == LayersController::LavaLayer || colliderLayer == LayersController::TrapLayer)) {
        DeactivateBall();
    }
}

void BallObject::OnCollisionExit2D(const eng::Collision2D& collision)
{
    eng::SceneObject& otherBody = collision.otherBodyObject();
    if (otherBody.layer() == LayersController::NonActiveBallLayer) {
        // Removes every entry for that object, since FindNearBalls may have added it a second
        // time. A neighbour that turned active before parting is not removed here;
        // ActivateStayBalls filters it out by layer.
        std::erase(stayBalls, eng::Handle<eng::SceneObject>(&otherBody));
    }
}

void BallObject::Activate(bool scaleAnimation, bool checkNearBall)
{
    // This check ends the cascade: two neighbours that list each other would otherwise keep
    // activating one another.
    if (gameObject().layer() == LayersController::ActiveBallLayer) {
        return;
    }
    ballType = BallState::ACTIVE;
    ballIsActive = true;
    alreadyActivated = true;
    // The layer changes before the search for neighbours, so this ball's own collider is no longer
    // taken for a grey one.
    gameObject().SetLayer(LayersController::ActiveBallLayer);
    ActivateRigidbody();
    if (scaleAnimation) {
        ActivateSkinScaleAnimation();
    }
    if (checkNearBall) {
        // The overlap search adds grey balls that are close but not touching to those already
        // known from contacts.
        FindNearBalls();
        ActivateStayBalls();
    }
    if (BallEffectController* effect = EffectController()) {
        effect->Init();
    }
}

// Puts a ball in play without the rest of Activate: layer and ballType stay as they are, no
// neighbour is woken and no effect is started.
void BallObject::ActivateFromStart()
{
    ActivateRigidbody();
    alreadyActivated = true;
    // A ball a mechanism spawns is in play: the completion and failure
    // tests count it (a copy of a switched-off template would otherwise
    // carry the template's "not in play").
    ballIsActive = true;
}

void BallObject::ActivateRigidbody()
{
    if (eng::Rigidbody2D* body = BallRigidbody()) {
        body->SetBodyType(eng::BodyType2D::Dynamic);
        body->SetSimulated(true);
    }
}

void BallObject::RescaleBall(float newScale, bool instant)
{
    // The flag stays set until the next activation animation clears it, so a running one stops
    // even if it is seen only by its update callback.
    shouldInterruptSkinScaleAnimation = true;
    _scaleTween.Kill();
    if (instant) {
        transform().SetLocalScale(glm::vec3(newScale));
        return;
    }
    // The tween works on a raw Transform pointer, which is why it is linked to the object's id
    // below.
    eng::Transform* t = &transform();
    _scaleTween = eng::TweenManager::Main()
                      .To([t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); },
                          glm::vec3(newScale), 0.1f)
                      .SetLink(gameObject().Id());
}

void BallObject::FindNearBalls()
{
    eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world());
    if (physics == nullptr) {
        return;
    }
    // A fixed buffer on the stack avoids allocating during a cascade and limits one search to 64
    // colliders of any layer.
    std::array<eng::Collider2D*, 64> hits{};
    const glm::vec3 p = transform().position();
    const int n = physics->OverlapCircle({p.x, p.y}, kNearBallRadius, hits);
    for (int i = 0; i < n; ++i) {
        eng::SceneObject& o = hits[static_cast<std::size_t>(i)]->gameObject();
        if (o.layer() == LayersController::NonActiveBallLayer) {
            // A ball already known from a contact gets a second entry. The later of its two
            // activations then stops at the layer check in Activate.
            stayBalls.emplace_back(&o);
        }
    }
}

void BallObject::ActivateStayBalls()
{
    // Copy out first: activating a neighbour at once (this ball switched
    // off) may run contact-free code that touches this list again.
    std::array<eng::Handle<BallObject>, 64> next{};
    std::size_t count = 0;
    for (const auto& h : stayBalls) {
        eng::SceneObject* o = h.Get();
        // Entries may be out of date: the object can be gone or already active by now.
        if (o == nullptr || o->layer() != LayersController::NonActiveBallLayer) {
            continue;
        }
        // Neighbours beyond the 64 places are dropped, as the list is cleared right after.
        if (BallObject* b = o->GetComponent<BallObject>(); b != nullptr && count < next.size()) {
            next[count++] = eng::Handle<BallObject>(b);
        }
    }
    stayBalls.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (BallObject* b = next[i].Get()) {
            ActivateDelay(*b);
        }
    }
}

void BallObject::ActivateDelay(BallObject& ball)
{
    // The delay needs a routine on an active object. A ball already switched off passes the
    // activation on at once, with the same order of event and then Activate.
    if (gameObject().activeInHierarchy()) {
        StartRoutine(Co_ActivateDelay(eng::Handle<BallObject>(&ball)));
        return;
    }
    Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(ball);
    ball.Activate(true, true);
}

void BallObject::ReserveActivationRoutines(std::size_t count)
{
    // Routines made and dropped unstarted: their bodies never run, and their
    // frames go to the routine frame lists, where play takes them again.
    std::vector<eng::Routine> made;
    // All routines stay alive together until the function ends, so each needs a frame of its own.
    // Dropping them one by one could reuse a single frame.
    made.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        made.push_back(Co_ActivateDelay(eng::Handle<BallObject>()));
    }
}

eng::Routine BallObject::Co_ActivateDelay(eng::Handle<BallObject> ball)
{
    ++m_pendingActivations;
    // The destructor lowers the count however the routine ends, also when its frame is destroyed
    // during the wait.
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{m_pendingActivations};
    co_await eng::WaitSeconds(kActivateDelay);
    // The neighbour may have been destroyed during the wait, so the handle is resolved only now.
    if (BallObject* b = ball.Get()) {
        Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(*b);
        // Listeners of the event can destroy the ball, so it is looked up once more before use.
        if (BallObject* still = ball.Get()) {
            still->Activate(true, true);
        }
    }
}

void BallObject::ActivateSkinScaleAnimation()
{
    if (gameObject().activeSelf()) {
        ActivationSkinScaleAnimation();
    }
}

void BallObject::ActivationSkinScaleAnimation()
{
    if (activateAnimation.TimeEnd() <= 0.0f || activateAnimation.Animation().empty()) {
        return;
    }
    // Must be cleared before the new tween starts, or a flag left by RescaleBall would kill it at
    // its first update.
    shouldInterruptSkinScaleAnimation = false;
    _scaleTween.Kill();
    // The curve multiplies the scale found at the start: a ball of scale 0.5 is shown at 0.6 where
    // the curve gives 1.2.
    const glm::vec3 origin = transform().localScale();
    const float timeEnd = activateAnimation.TimeEnd();
    eng::Transform* t = &transform();
    const eng::AnimationCurve* curve = &activateAnimation.Animation();
    // Shared by getter and setter, because both outlive this call and a local variable would be
    // gone.
    auto progress = std::make_shared<float>(0.0f);
    _scaleTween = eng::TweenManager::Main()
                      .To([progress] { return *progress; },
                          [progress, t, origin, curve, timeEnd](float value) {
                              *progress = value;
                              // Dividing by the end time brings the curve input into 0 to 1: with
                              // an end time of 0.2, a value of 0.1 reads the curve at 0.5.
                              t->SetLocalScale(origin * curve->Evaluate(value / timeEnd));
                          },
                          timeEnd, timeEnd)
                      .SetUpdate(eng::UpdateKind::Fixed)
                      .SetLink(gameObject().Id());
    const eng::Handle<BallObject> self(this);
    // Goes through a handle, so a callback that runs after the ball is gone does nothing.
    _scaleTween.OnUpdate([self] {
        if (BallObject* b = self.Get(); b != nullptr && b->shouldInterruptSkinScaleAnimation) {
            b->_scaleTween.Kill();
        }
    });
}

void BallObject::DeactivateBall()
{
    Die(true, true);
}

void BallObject::DeactivateBallStilly(bool returnToPool)
{
    Die(false, returnToPool);
}

// Shared end of DeactivateBall and DeactivateBallStilly, which differ in whether listeners hear of
// it. The ball is already off and out of play when the event is sent.
void BallObject::Die(bool announce, bool returnToPool)
{
    gameObject().SetActive(false);
    ballIsActive = false;
    if (announce) {
        Events::MapEvents::MapEvents::SendBallDeactivateEvent(gameObject());
    }
    if (BallEffectController* effect = EffectController()) {
        effect->Deactivate();
    }
    // Kept last because ReturnBall may destroy the object, for instance a big ball or one that
    // finds the pool full. With pooling off or no pool, the ball simply stays switched off.
    if (returnToPool && Game::Config::LumenoConfig::Current().ballPooling) {
        if (BallFabricModule* pool = BallFabricModule::Instance()) {
            pool->ReturnBall(*this);
        }
    }
}

void BallObject::Explode()
{
    // An active ice coat takes the explosion: only the ice breaks, and the ball itself lives on
    // until a later hit.
    if (IBallIceCoat* ice = gameObject().GetComponentInChildren<IBallIceCoat>();
        ice != nullptr && ice->IsCoatActive()) {
        ice->BreakIce();
        return;
    }
    DeactivateBall();
}

void BallObject::SetPropertyBlockBall(const eng::MaterialPropertyBlock& properties)
{
    if (auto* renderer = gameObject().GetComponent<eng::MeshRenderer>()) {
        renderer->SetPropertyBlock(properties);
    }
    // A big ball also shows smaller balls, which need the same properties to match it.
    if (ballKind == BallKind::BigBall) {
        if (BigBall* big = gameObject().GetComponent<BigBall>()) {
            big->SetSubBallProperties(properties);
        }
    }
}

}  // namespace Game::Mechanisms
