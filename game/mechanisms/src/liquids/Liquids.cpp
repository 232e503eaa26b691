/*
 * Builds water and lava out of single physics drops and lets standpipes pour drops or balls at a
 * steady rate. On each physics step a drop damps and lifts the active balls in its reach, and lava
 * also destroys those without an ice coat. A drop wedged between neighbours stops colliding with
 * some of them, and remembers these pairs so that they can be restored once apart or when it is
 * disabled. A water drop and a lava drop that collide remove each other.
 */
#include "game/mechanisms/liquids/Liquids.h"

#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/IBallIceCoat.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/MapToolsBallTypes.h"
#include "game/mechanisms/SharedFriction.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/QueryFilter2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::StandpipeObject::BallType,
               {"activeBall", Game::Mechanisms::StandpipeObject::BallType::activeBall},
               {"water", Game::Mechanisms::StandpipeObject::BallType::water},
               {"lava", Game::Mechanisms::StandpipeObject::BallType::lava});
}  // namespace eng

namespace Game::Mechanisms {

// --- WaterDropObject ----------------------------------------------------------------

void WaterDropObject::Describe(eng::TypeBuilder<WaterDropObject>& t)
{
    t.Field("isLava", &WaterDropObject::isLava, false);
}

// The lift is constant, kLift / kReach, for a ball centre within kReach and falls off with
// distance beyond it. The lower bound also prevents a division by zero when both centres coincide.
float WaterDropObject::LiftAt(float distance)
{
    return kLift / std::max(distance, kReach);
}

// The layer is picked from isLava once, on waking. OnCollisionEnter2D recognises lava by this
// layer, not by the flag.
void WaterDropObject::Awake()
{
    gameObject().SetLayer(isLava ? LayersController::LavaLayer : LayersController::WaterLayer);
    SharedFriction<WaterDropObject>::ApplyTo(gameObject());
}

// A local static is built on first use, so subscribing works however early it happens, and the
// drops share one signal.
eng::Signal<>& WaterDropObject::FirstDropEnabled()
{
    static eng::Signal<> signal;
    return signal;
}

void WaterDropObject::OnEnable()
{
    Game::Map::MapTools::AddWaterLavaDrop(*this);
    // Tested before this drop adds itself, so the signal goes out when the count rises from 0, and
    // again if it has dropped back to 0 in between. Water and lava count alike.
    if (countWaters == 0) {
        FirstDropEnabled().Send();
    }
    ++countWaters;
    m_counted = true;
}

// Ignored pairs must be undone here, or the drop would still pass through those neighbours when
// enabled again. m_counted makes each decrement match an earlier increment.
void WaterDropObject::OnDisable()
{
    RestoreContacts(gameObject().GetComponent<eng::Collider2D>(), true);
    if (m_counted) {
        --countWaters;
        m_counted = false;
    }
}

void WaterDropObject::Deactivate()
{
    gameObject().SetActive(false);
    if (isLava) {
        Events::MapEvents::MapEvents::SendLavaDeactivateEvent(gameObject());
    }
}

// The check keeps a second blast from sending the lava event again for a drop that is already off.
void WaterDropObject::Explode()
{
    if (gameObject().activeSelf()) {
        Deactivate();
    }
}

// World radius by the larger of the x and y scales, without sign: radius 0.5 at scale (2, -3)
// gives 1.5. Without a circle collider, half of kReach stands in.
float WaterDropObject::Radius() const
{
    const auto* circle = gameObject().GetComponent<eng::CircleCollider2D>();
    if (circle == nullptr) {
        return kReach * 0.5f;
    }
    const glm::vec3 scale = glm::abs(transform().lossyScale());
    return circle->radius() * std::max(scale.x, scale.y);
}

// Goes through the ignored pairs, turns collision back on where due and moves the remaining
// entries to the front of m_slips. With all set, each pair is released however close the two are.
// Entries whose collider is gone are simply dropped.
void WaterDropObject::RestoreContacts(eng::Collider2D* self, bool all)
{
    if (m_slipCount == 0) {
        return;
    }
    eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world());
    const float radius = Radius();
    const glm::vec3 p3 = transform().position();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_slipCount; ++i) {
        eng::Collider2D* other = m_slips[i].Get();
        bool restore = other == nullptr || all || self == nullptr;
        if (!restore) {
            // Apart again (with a hair to spare): the two collide as before.
            const auto* drop = other->gameObject().GetComponent<WaterDropObject>();
            // Two drops of radius 0.2 must be more than 0.41 apart. Restoring them while they
            // overlap would let the solver push them apart.
            const float reach = radius + (drop != nullptr ? drop->Radius() : radius) + 0.01f;
            const glm::vec3 q3 = other->transform().position();
            const glm::vec2 d(q3.x - p3.x, q3.y - p3.y);
            restore = glm::dot(d, d) > reach * reach || !other->gameObject().activeInHierarchy();
        }
        if (!restore) {
            m_slips[kept++] = m_slips[i];
        } else if (other != nullptr && self != nullptr && physics != nullptr) {
            physics->IgnoreCollision(*self, *other, false);
            // Sleeping bodies would never meet again: both wake.
            for (eng::Collider2D* c : {self, other}) {
                if (eng::Rigidbody2D* body = c->attachedRigidbody();
                    body != nullptr && body->inSimulation()) {
                    body->WakeUp();
                }
            }
        }
    }
    for (std::size_t i = kept; i < m_slipCount; ++i) {
        m_slips[i] = {};
    }
    m_slipCount = kept;
}

// Frees a drop that hangs between its neighbours with nothing beneath it. It must stay below
// kStillSpeed for kWedgedTicks steps in a row; any faster step resets the count. The count also
// resets before the probe, so a resting drop is probed once per kWedgedTicks steps.
void WaterDropObject::ReleaseIfWedged(eng::Physics2D& physics, eng::Collider2D& self, eng::Rigidbody2D& body)
{
    const glm::vec2 v = body.velocity();
    if (v.x * v.x + v.y * v.y >= kStillSpeed * kStillSpeed) {
        m_stillTicks = 0;
        return;
    }
    if (++m_stillTicks < kWedgedTicks) {
        return;
    }
    m_stillTicks = 0;
    const float radius = Radius();
    const glm::vec3 p3 = transform().position();
    const glm::vec2 p(p3.x, p3.y);
    eng::QueryFilter2D solid;
    solid.includeTriggers = false;
    if (physics.OverlapCircle(p - glm::vec2(0.0f, radius + kSupportGap), kSupportProbe, solid) != nullptr) {
        return;  // resting on something: a floor, a ball, the liquid below
    }
    // Hanging over a void while standing still: held up from the sides.
    eng::QueryFilter2D kin;
    kin.layerMask = eng::LayerBit(gameObject().layer());
    kin.includeTriggers = false;
    const int n = physics.OverlapCircle(p, radius * 1.1f, m_nearby, kin);
    for (int i = 0; i < n && m_slipCount < kMaxSlips; ++i) {
        eng::Collider2D* other = m_nearby[static_cast<std::size_t>(i)];
        // The drops above it (steeper than 45 degrees) keep pressing it down.
        const glm::vec3 q3 = other->transform().position();
        // A neighbour at offset (0.1, 0.3) is above and stays solid; one at (0.3, 0.1) is at the
        // side and is let through. Pairs already ignored are skipped, so just one of the two drops
        // records a pair and restores it.
        if (other == &self || q3.y - p3.y > std::abs(q3.x - p3.x) ||
            physics.IsCollisionIgnored(self, *other)) {
            continue;
        }
        physics.IgnoreCollision(self, *other);
        m_slips[m_slipCount++] = eng::Handle<eng::Collider2D>(other);
    }
}

// Old pairs are restored before new ones are added. The ball pass runs for each drop separately,
// so a ball touching several drops is damped and lifted once by each of them per step.
void WaterDropObject::FixedUpdate()
{
    eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world());
    if (physics == nullptr) {
        return;
    }
    eng::Collider2D* self = gameObject().GetComponent<eng::Collider2D>();
    RestoreContacts(self, false);
    if (eng::Rigidbody2D* own = gameObject().GetComponent<eng::Rigidbody2D>();
        own != nullptr && self != nullptr && own->bodyType() == eng::BodyType2D::Dynamic &&
        own->inSimulation()) {
        ReleaseIfWedged(*physics, *self, *own);
    }
    eng::QueryFilter2D filter;
    filter.layerMask = eng::LayerBit(LayersController::ActiveBallLayer);
    const glm::vec3 p3 = transform().position();
    const glm::vec2 p(p3.x, p3.y);
    const int n = physics->OverlapCircle(p, kReach, ballsInTrigger, filter);
    for (int i = 0; i < n; ++i) {
        eng::Collider2D* c = ballsInTrigger[static_cast<std::size_t>(i)];
        eng::Rigidbody2D* body = c != nullptr ? c->attachedRigidbody() : nullptr;
        if (body == nullptr) {
            continue;
        }
        eng::SceneObject& o = c->gameObject();
        // The coat decides twice: one that does not float skips damping, lift and lava altogether,
        // while a floating one still shields the ball from lava below.
        const IBallIceCoat* ice = o.GetComponentInChildren<IBallIceCoat>();
        if (ice != nullptr && !ice->ShouldFloatInLiquids()) {
            continue;  // sinks through the liquid untouched
        }
        // The lift test reads the speed the ball arrived with, so a ball
        // rising at 4 or more is damped but not lifted.
        const glm::vec2 v = body->velocity();
        body->SetVelocity(v * kDamping);
        if (v.y < kLiftSpeedLimit) {
            body->AddForce({0.0f, LiftAt(glm::length(body->position() - p))});
        }
        if (isLava && ice == nullptr) {
            if (BallObject* ball = o.GetComponent<BallObject>(); ball != nullptr && ball->ballIsActive) {
                if (auto* sound = Game::Sound::SoundModule::Instance()) {
                    sound->PlayBallLavaDestroySound();
                }
                ball->DeactivateBall();
            }
        }
    }
}

// The water side handles the meeting, so it is not processed twice. Switching both colliders off
// matters when a drop hits two others in one step: the second callback finds its collider disabled
// and leaves the other drop alone. The sound plays for other collisions too, by impact speed.
void WaterDropObject::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& other = collision.otherBodyObject();
    eng::Collider2D* mine = collision.selfCollider;
    eng::Collider2D* theirs = collision.otherCollider;
    if (IsWater() && other.layer() == LayersController::LavaLayer && mine != nullptr && theirs != nullptr &&
        mine->enabled() && theirs->enabled()) {
        gameObject().SetActive(false);
        other.SetActive(false);
        mine->SetEnabled(false);
        theirs->SetEnabled(false);
        Events::MapEvents::MapEvents::SendLavaDeactivateEvent(other);
    }
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayWaterCollisionSound(glm::length(collision.relativeVelocity));
    }
}

// --- WaterBackgroundObject ---------------------------------------------------------------

void WaterBackgroundObject::Describe(eng::TypeBuilder<WaterBackgroundObject>& t)
{
    t.Ref("WaterScreen", &WaterBackgroundObject::WaterScreen);
}

// The screen is switched on only when a material is assigned; without a screen the call does
// nothing.
void WaterBackgroundObject::SetBackgroundMaterial(std::shared_ptr<eng::Material> material)
{
    if (eng::MeshRenderer* screen = WaterScreen.Get()) {
        screen->gameObject().SetActive(true);
        screen->SetSharedMaterial(std::move(material));
    }
}

// --- LevelWaterPot ---------------------------------------------------------------------

void LevelWaterPot::Describe(eng::TypeBuilder<LevelWaterPot>& t)
{
    t.Field("isFailLavaState", &LevelWaterPot::isFailLavaState, true);
}

void LevelWaterPot::Awake()
{
    if (!s_instance) {
        s_instance = eng::Handle<LevelWaterPot>(this);
    }
}

// A level without a pot gives false, although the field itself defaults to true.
bool LevelWaterPot::IsLevelFailLava()
{
    const LevelWaterPot* pot = Instance();
    return pot != nullptr && pot->isFailLavaState;
}

// --- StandpipeObject -------------------------------------------------------------------

void StandpipeObject::Describe(eng::TypeBuilder<StandpipeObject>& t)
{
    t.Ref("visualObject", &StandpipeObject::visualObject);
    t.Ref("activeBall", &StandpipeObject::activeBall);
    t.Ref("water", &StandpipeObject::water);
    t.Ref("lava", &StandpipeObject::lava);
    t.Field("ballType", &StandpipeObject::ballType, BallType::activeBall);
    t.Field("width", &StandpipeObject::width, 2.0f).Min(0.0);
    t.Field("countPerSecond", &StandpipeObject::countPerSecond, 5.0f).Range(0.0, 500.0);
    t.Field("delayTime", &StandpipeObject::delayTime, 0.0f).Min(0.0);
}

void StandpipeObject::Awake()
{
    if (eng::SceneObject* v = visualObject.Get()) {
        v->SetActive(false);
    }
}

void StandpipeObject::Start()
{
    routineUpdate.Stop();
    routineUpdate = StartRoutine(Co_Update());
}

// Amounts below 1 leave the standpipe pouring.
void StandpipeObject::LevelFinished(float amount)
{
    if (amount >= 1.0f) {
        routineUpdate.Stop();
    }
}

// Holds back until the start overlay is gone, and only then counts delayTime. The negated test
// also ends the routine for a rate that is not a number.
eng::Routine StandpipeObject::Co_Update()
{
    while (Game::Map::TapToStartGate::OverlayActive()) {
        co_await eng::NextFrame();
    }
    if (delayTime > 0.0f) {
        co_await eng::WaitSeconds(delayTime);
    }
    if (!(countPerSecond > 0.0f)) {
        co_return;
    }
    double t = 0.0;
    std::int64_t n = 0;
    while (true) {
        // What is owed is the rate times the total time, less what was poured, so fractions carry
        // over. At 5 per second and a step of 0.02, one falls due about every tenth step; at 500
        // it is about ten per step.
        const auto k =
            static_cast<std::int64_t>(countPerSecond * (t - static_cast<double>(n) / countPerSecond));
        const glm::vec3 r = transform().right();
        const glm::vec3 p = transform().position();
        for (std::int64_t i = 0; i < k; ++i) {
            // Spreads the pour over a line of length width centred on the pipe and turned with it:
            // for width 2, a draw of 0.25 lands 0.5 to the left of the centre.
            Pour(p - r * width * 0.5f + r * width * eng::Random::Range(0.0f, 1.0f));
        }
        n += std::max<std::int64_t>(k, 0);
        co_await eng::NextPhysicsStep();
        t += eng::Time::fixedDeltaTime;
    }
}

// m_poured rises even when the chosen template is not set. Balls are coloured, scaled and given a
// model before MapTools gets them.
void StandpipeObject::Pour(const glm::vec3& at)
{
    ++m_poured;
    eng::World& world = gameObject().world();
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    switch (ballType) {
        case BallType::activeBall:
            if (BallObject* templ = activeBall.Get()) {
                eng::SceneObject& o = world.Instantiate(templ->gameObject(), at, identity, nullptr);
                o.SetActive(true);
                if (BallObject* ball = o.GetComponent<BallObject>()) {
                    ball->ActivateFromStart();
                    if (ballController != nullptr) {
                        ballController->ballColorsController().ColorizeBall(*ball);
                        ballController->ballScaleController().SetupScale(*ball);
                        ballController->ballModelController().SetupModel(*ball);
                    }
                    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(ball));
                }
            }
            break;
        case BallType::water:
        case BallType::lava: {
            WaterDropObject* templ = (ballType == BallType::water ? water : lava).Get();
            if (templ != nullptr) {
                world.Instantiate(templ->gameObject(), at, identity, nullptr).SetActive(true);
                templ->isLava = ballType == BallType::lava;
            }
            break;
        }
    }
}

}  // namespace Game::Mechanisms
