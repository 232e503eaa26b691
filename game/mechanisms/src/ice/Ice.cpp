/*
 * Runs the ice and electric hazards of a level. A zone trigger puts a coat on a ball that enters;
 * the coat grows while the ball is inside, melts once it leaves and breaks when melting ends.
 * Icicles count hits from distinct bodies, shake their view on contact and, once out of lives or
 * exploded, break and release new balls a frame later. The discharger cycles through pause,
 * warning and charge on a single timer, and its trigger deactivates active balls it touches.
 */
#include "game/mechanisms/ice/Ice.h"

#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/gates/MathGates.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/ParticleSystem.h"
#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Game::Mechanisms {

namespace {

// glm::quat takes w first, so this is the identity rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// --- IceZoneEffect ----------------------------------------------------------------

void IceZoneEffect::Describe(eng::TypeBuilder<IceZoneEffect>& t)
{
    t.Field("startSize", &IceZoneEffect::startSize, glm::vec3(0.5f));
    // How far a coat has grown is judged by x alone in UpdateStatus; y and z follow the same
    // fraction.
    t.Field("endGrowSize", &IceZoneEffect::endGrowSize, glm::vec3(1.2f));
    t.Field("endMeltSize", &IceZoneEffect::endMeltSize, glm::vec3(0.5f));
    t.Field("velocityDump", &IceZoneEffect::velocityDump, 2.0f).Min(0.0);
    t.Field("growDuration", &IceZoneEffect::growDuration, 1.0f).Min(0.0);
    t.Ref("breakEffect", &IceZoneEffect::breakEffect);
    // Stops only the melting: the coat keeps the size it had on leaving the zone, and BreakIce can
    // still remove it.
    t.Field("isPermanent", &IceZoneEffect::isPermanent, false);
    t.Field("freezeDuration", &IceZoneEffect::freezeDuration, 3.0f).Min(0.0);
    t.Field("ShouldFloatInLiquids", &IceZoneEffect::shouldFloatInLiquids, true);
}

// The coat must already sit under its ball, since ball and body are looked up through the parents.
// Without a ball the coat still grows and melts, only without drag.
void IceZoneEffect::Awake()
{
    ball = eng::Handle<BallObject>(gameObject().GetComponentInParent<BallObject>());
    if (BallObject* b = ball.Get()) {
        body = eng::Handle<eng::Rigidbody2D>(b->BallRigidbody());
    }
    if (eng::Rigidbody2D* rb = body.Get()) {
        rb->SetLinearDrag(velocityDump);
    }
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalRotation(kIdentity);
    // Must come before UpdateStatus, which stores the current scale as the starting point of the
    // growth.
    transform().SetLocalScale(startSize);
    UpdateStatus(true);
}

// Switches between growing and melting, starting from the size the coat has right now, so a change
// halfway causes no jump in scale. Repeating the current status returns early and leaves the
// running timer alone.
void IceZoneEffect::UpdateStatus(bool inZone)
{
    if (inZone == isInZone) {
        return;
    }
    isInZone = inZone;
    toggleSize = transform().localScale();
    if (eng::Rigidbody2D* rb = body.Get()) {
        rb->SetLinearDrag(inZone ? velocityDump : 0.0f);
    }
    if (inZone) {
        const float span = endGrowSize.x - startSize.x;
        // A coat whose grow span is zero has nothing to grow: it is fully
        // grown at once instead of dividing by zero.
        if (span == 0.0f) {
            eng::LogWarning("game",
                            "IceZoneEffect: endGrowSize.x equals startSize.x; the coat does not grow");
        }
        // With the defaults (0.5 to 1.2 in 1 second), a coat melted back to 0.85 has a share of
        // 0.35 / 0.7 = 0.5 and grows for half a second. At full size the share is 0, and the 0.01
        // floor keeps GrowIce from dividing by zero.
        const float share = span != 0.0f ? (endGrowSize.x - toggleSize.x) / span : 0.0f;
        growTime = growTimer = std::max(0.01f, growDuration * share);
    } else {
        meltTime = meltTimer = std::max(0.01f, freezeDuration);
    }
}

void IceZoneEffect::GrowIce()
{
    growTimer = std::max(0.0f, growTimer - eng::Time::deltaTime);
    const float f = std::clamp(1.0f - growTimer / growTime, 0.0f, 1.0f);
    transform().SetLocalScale(toggleSize + (endGrowSize - toggleSize) * f);
}

void IceZoneEffect::MeltIce()
{
    if (isPermanent) {
        return;
    }
    meltTimer = std::max(0.0f, meltTimer - eng::Time::deltaTime);
    const float f = std::clamp(1.0f - meltTimer / meltTime, 0.0f, 1.0f);
    transform().SetLocalScale(toggleSize + (endMeltSize - toggleSize) * f);
    if (meltTimer <= 0.0f) {
        BreakIce();
    }
}

// Removes the coat and its drag but leaves the ball in place. m_broken makes repeated calls do
// nothing, so the effect appears once.
void IceZoneEffect::BreakIce()
{
    if (m_broken) {
        return;
    }
    m_broken = true;
    if (eng::Rigidbody2D* rb = body.Get()) {
        rb->SetLinearDrag(0.0f);
    }
    if (eng::SceneObject* effect = breakEffect.Get()) {
        BallObject* b = ball.Get();
        // The effect goes under the ball's parent rather than under the coat, which is switched
        // off below and would take it along.
        eng::Transform* parent = b != nullptr ? b->transform().parent() : nullptr;
        gameObject().world().Instantiate(*effect, transform().position(), kIdentity, parent).SetActive(true);
    }
    // Off at once (a second blast in the same frame finds the ball bare),
    // destroyed at the end of the frame.
    gameObject().SetActive(false);
    gameObject().world().Destroy(&gameObject());
}

void IceZoneEffect::Update()
{
    if (isInZone) {
        GrowIce();
    } else {
        MeltIce();
    }
}

// --- IceZone -------------------------------------------------------------------------

void IceZone::Describe(eng::TypeBuilder<IceZone>& t)
{
    t.Ref("ballEffect", &IceZone::ballEffect);
    t.Field("shouldBallsFloatLiquids", &IceZone::shouldBallsFloatLiquids, true);
}

// The object must carry BallObject itself. If it already wears a coat, perhaps half melted, that
// one goes back to growing instead of a second being stacked on top.
void IceZone::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& o = collision.otherObject();
    BallObject* ball = o.GetComponent<BallObject>();
    if (ball == nullptr) {
        return;
    }
    if (IceZoneEffect* coat = o.GetComponentInChildren<IceZoneEffect>()) {
        coat->UpdateStatus(true);
        coat->shouldFloatInLiquids = shouldBallsFloatLiquids;
        return;
    }
    if (IceZoneEffect* templ = ballEffect.Get()) {
        // The flag is set before the copy wakes, as the zone decides it.
        const bool wasActive = templ->gameObject().activeSelf();
        // Switching the template off makes its copy start inactive, so Awake waits for
        // SetActive(true) below. The copy is placed under the ball's transform, which is how Awake
        // finds the ball.
        templ->gameObject().SetActive(false);
        eng::SceneObject& copy = gameObject().world().Instantiate(templ->gameObject(), &o.transform());
        templ->gameObject().SetActive(wasActive);
        if (auto* coat = copy.GetComponent<IceZoneEffect>()) {
            coat->shouldFloatInLiquids = shouldBallsFloatLiquids;
        }
        copy.SetActive(true);
    }
}

void IceZone::OnTriggerExit2D(const eng::Collision2D& collision)
{
    if (IceZoneEffect* coat = collision.otherObject().GetComponentInChildren<IceZoneEffect>()) {
        coat->UpdateStatus(false);
    }
}

// --- IcicleView ------------------------------------------------------------------------

void IcicleView::Describe(eng::TypeBuilder<IcicleView>& t)
{
    t.Field("angle", &IcicleView::angle, 10.0f);
    t.Field("duration", &IcicleView::duration, 0.3f).Min(0.0);
    t.Field("randomness", &IcicleView::randomness, 90.0f);
    t.Field("vibrato", &IcicleView::vibrato, 10).Range(0, 100);
    t.Ref("breakEffect", &IcicleView::breakEffect);
    t.Ref("hitEffect", &IcicleView::hitEffect);
    t.Field("hitEffectCooldown", &IcicleView::hitEffectCooldown, 0.1f).Min(0.0);
    t.Ref("center", &IcicleView::center);
}

void IcicleView::Update()
{
    cooldown -= eng::Time::deltaTime;
}

// Shaking is tried on each call, but the particle effect waits until hitEffectCooldown has run
// out. The cooldown restarts even when hitEffect or center is not set.
void IcicleView::PlayHitEffect(const glm::vec3& position)
{
    Shake();
    if (cooldown > 0.0f) {
        return;
    }
    eng::SceneObject* effect = hitEffect.Get();
    eng::SceneObject* c = center.Get();
    if (effect != nullptr && c != nullptr) {
        const glm::vec3 from = c->transform().position();
        glm::vec2 dir(position.x - from.x, position.y - from.y);
        dir = glm::length(dir) > 0.0f ? glm::normalize(dir) : glm::vec2(0.0f, 1.0f);
        const glm::vec3 up = effect->transform().up();
        // Signed angle from the effect's up to dir, taken from their cross and dot products. With
        // up (0, 1) and dir (1, 0) these are -1 and 0, giving -90 degrees, a clockwise turn.
        const float turn = std::atan2(up.x * dir.y - up.y * dir.x, up.x * dir.x + up.y * dir.y);
        gameObject().world().Instantiate(
            *effect, {position.x, position.y, from.z},
            glm::angleAxis(turn, glm::vec3(0, 0, 1)) * effect->transform().rotation(), transform().parent());
    }
    cooldown = hitEffectCooldown;
}

void IcicleView::Shake()
{
    // A second shake started now would take a tilted rotation for the rest pose and leave the
    // icicle crooked.
    if (isShaking) {
        return;
    }
    isShaking = true;
    // A fading shake about the view axis: vibrato swings of up to `angle`
    // degrees, each of a random strength (randomness), over `duration`.
    eng::Transform* t = &transform();
    const glm::quat rest = t->localRotation();
    const float strength = angle;
    const float swings = static_cast<float>(std::max(vibrato, 1));
    const float jitter = std::clamp(randomness / 180.0f, 0.0f, 1.0f);
    // Drawn once per shake, so it shifts where the whole wave starts. A randomness of 90 gives a
    // jitter of 0.5, up to half a cycle either way.
    const float phase = eng::Random::Range(-jitter, jitter);
    auto progress = std::make_shared<float>(0.0f);
    const eng::Handle<IcicleView> self(this);
    // The tweened value lives in a shared pointer because both lambdas use it after Shake has
    // returned. The setter also holds a raw transform pointer, so the tween must not outlive this
    // object.
    m_shake = eng::TweenManager::Main()
                  .To([progress] { return *progress; },
                      [progress, t, rest, strength, swings, phase](float p) {
                          *progress = p;
                          // The factor 1 - p fades the swing to 0 at the end. With the defaults,
                          // 10 swings share 0.3 seconds, 0.03 seconds each.
                          const float a =
                              strength * (1.0f - p) * std::sin(glm::two_pi<float>() * (swings * p + phase));
                          t->SetLocalRotation(rest * glm::angleAxis(glm::radians(a), glm::vec3(0, 0, 1)));
                      },
                      1.0f, duration)
                  .SetLink(gameObject().Id());
    m_shake.OnComplete([self, t, rest] {
        if (IcicleView* v = self.Get()) {
            t->SetLocalRotation(rest);
            v->isShaking = false;
        }
    });
}

void IcicleView::Break()
{
    gameObject().SetActive(false);
    if (eng::ParticleSystem* ps = breakEffect.Get()) {
        ps->Play();
    }
}

void IcicleView::Explode()
{
    if (OnExplosion) {
        OnExplosion();
    }
}

// --- Icicle ------------------------------------------------------------------------------

void Icicle::Describe(eng::TypeBuilder<Icicle>& t)
{
    t.Ref("view", &Icicle::view);
    t.Ref("spawnCenter", &Icicle::spawnCenter);
    t.Ref("collider", &Icicle::collider);
    t.Ref("ballTemplate", &Icicle::ballTemplate);
    t.Field("totalLifes", &Icicle::totalLifes, 3).Range(0, 1000);
    t.Field("spawnBalls", &Icicle::spawnBalls, 3).Range(0, 500);
}

void Icicle::Start()
{
    lifes = totalLifes;
    if (IcicleView* v = view.Get()) {
        const eng::Handle<Icicle> self(this);
        v->OnExplosion = [self] {
            if (Icicle* icicle = self.Get()) {
                icicle->Explode();
            }
        };
    }
}

// Repeated hits can replay the effect, but a body costs a life just once: with 3 lives, three
// different bodies must touch the icicle, and one bouncing ball cannot wear it down alone.
void Icicle::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    if (isBroken) {
        return;
    }
    eng::SceneObject& body = collision.otherBodyObject();
    const eng::LayerMask hitLayerMask = eng::LayerBit(LayersController::ActiveBallLayer) |
                                        eng::LayerBit(LayersController::NonActiveBallLayer) |
                                        eng::LayerBit(LayersController::WaterLayer);
    if ((hitLayerMask & eng::LayerBit(body.layer())) == 0) {
        return;
    }
    if (!collision.contacts.empty()) {
        if (IcicleView* v = view.Get()) {
            const glm::vec2 p = collision.contacts[0].point;
            v->PlayHitEffect({p.x, p.y, 0.0f});
        }
    }
    const eng::Handle<eng::SceneObject> key(&body);
    if (std::find(collidedObjects.begin(), collidedObjects.end(), key) != collidedObjects.end()) {
        return;
    }
    collidedObjects.push_back(key);
    if (--lifes <= 0) {
        Break();
    }
}

// Reached through lost lives or Explode, and takes effect once. View and collider go in this
// frame, before the new balls appear.
void Icicle::Break()
{
    if (isBroken) {
        return;
    }
    isBroken = true;
    if (IcicleView* v = view.Get()) {
        v->Break();
    }
    if (eng::Collider2D* c = collider.Get()) {
        c->SetEnabled(false);
    }
    // The release waits a frame; it is a routine of this component, so it
    // ends with the icicle if the level goes first.
    StartRoutine(Co_ReleaseNextFrame());
}

eng::Routine Icicle::Co_ReleaseNextFrame()
{
    co_await eng::NextFrame();
    for (std::int32_t i = 0; i < spawnBalls; ++i) {
        AddBall();
    }
}

// Breaks the icicle whatever lives are left; on a broken one, Break returns early and no further
// balls are released.
void Icicle::Explode()
{
    if (IcicleView* v = view.Get()) {
        v->OnExplosion = nullptr;
    }
    lifes = 0;
    Break();
}

void Icicle::AddBall()
{
    BallObject* templ = ballTemplate.Get();
    eng::SceneObject* centre = spawnCenter.Get();
    if (templ == nullptr || centre == nullptr) {
        return;
    }
    const glm::vec3 c = centre->transform().position();
    // The z part of the offset is dropped, so balls appear within 0.8 of the centre and keep its
    // depth.
    const glm::vec3 r = eng::Random::insideUnitSphere() * 0.8f;
    eng::SceneObject& o = gameObject().world().Instantiate(templ->gameObject(), {c.x + r.x, c.y + r.y, c.z},
                                                           kIdentity, transform().parent());
    o.SetActive(true);
    BallObject* ball = o.GetComponent<BallObject>();
    if (ball == nullptr) {
        return;
    }
    ball->ActivateFromStart();
    if (ballController != nullptr) {
        ballController->ballColorsController().ColorizeBall(*ball);
        ballController->ballScaleController().SetupScale(*ball);
        ballController->ballModelController().SetupModel(*ball);
    }
    // Applied after SetupScale, so the factor works on the size the ball has by then: a scale of 2
    // ends up between 1.7 and 2.3.
    o.transform().SetLocalScale(o.transform().localScale() * eng::Random::Range(0.85f, 1.15f));
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(ball));
}

// --- ElectricDischarger ---------------------------------------------------------------------

void ElectricDischarger::Describe(eng::TypeBuilder<ElectricDischarger>& t)
{
    t.Ref("chargeCollider", &ElectricDischarger::chargeCollider);
    t.Field("pauseTime", &ElectricDischarger::pauseTime, 2.0f).Min(0.0);
    t.Field("prepareTime", &ElectricDischarger::prepareTime, 0.5f).Min(0.0);
    t.Field("activeTime", &ElectricDischarger::activeTime, 1.0f).Min(0.0);
    t.RefList("ObjectsToToggle", &ElectricDischarger::ObjectsToToggle);
    t.RefList("EffectToToggle", &ElectricDischarger::EffectToToggle);
}

// Sets just the timer: until the first Discharge, the collider and the toggled objects keep the
// state the scene gave them.
void ElectricDischarger::Start()
{
    timer = pauseTime;
}

// One timer counts down both phases, and isActive tells which of them is ending. With the defaults
// the effects start 1.5 seconds into the pause, the charge comes on at 2 and goes off at 3, then
// the cycle repeats.
void ElectricDischarger::Update()
{
    timer -= eng::Time::deltaTime;
    // isPrepearing stays set until Restart, so dropping below prepareTime again during the charge
    // does not replay the effects.
    if (timer <= prepareTime && !isPrepearing) {
        Prepare();
    }
    if (timer <= 0.0f) {
        if (isActive) {
            Restart();
        } else {
            Discharge();
        }
    }
}

void ElectricDischarger::Prepare()
{
    isPrepearing = true;
    for (const auto& h : EffectToToggle) {
        if (eng::ParticleSystem* ps = h.Get()) {
            ps->Play();
        }
    }
}

void ElectricDischarger::Discharge()
{
    isActive = true;
    timer = activeTime;
    if (eng::Collider2D* c = chargeCollider.Get()) {
        c->SetEnabled(true);
    }
    for (const auto& h : ObjectsToToggle) {
        if (eng::SceneObject* o = h.Get()) {
            o->SetActive(true);
        }
    }
}

void ElectricDischarger::Restart()
{
    isPrepearing = false;
    isActive = false;
    timer = pauseTime;
    if (eng::Collider2D* c = chargeCollider.Get()) {
        c->SetEnabled(false);
    }
    for (const auto& h : ObjectsToToggle) {
        if (eng::SceneObject* o = h.Get()) {
            o->SetActive(false);
        }
    }
    for (const auto& h : EffectToToggle) {
        if (eng::ParticleSystem* ps = h.Get()) {
            ps->Stop();
        }
    }
}

// Does not test isActive; it relies on Discharge and Restart switching chargeCollider on and off.
void ElectricDischarger::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (BallObject* ball = MathObjectsUtil::TryGetActiveBall(collision.otherObject())) {
        ball->DeactivateBall();
    }
}

void ElectricDischargerResizer::Describe(eng::TypeBuilder<ElectricDischargerResizer>& t)
{
    t.Field("Size", &ElectricDischargerResizer::Size, 3.5f);
    t.Ref("LeftLaser", &ElectricDischargerResizer::LeftLaser);
    t.Ref("RightLaser", &ElectricDischargerResizer::RightLaser);
    t.RefList("Beams", &ElectricDischargerResizer::Beams);
}

}  // namespace Game::Mechanisms
