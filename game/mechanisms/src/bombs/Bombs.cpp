/*
 * Runs the bombs and the mechanisms around them: converters that trade balls for a bomb, a bomb
 * for balls, and balls for liquid and back, together with platforms and planks that break. A bomb
 * goes from contact to Trigger, then through an animation or a one-frame wait to Explode, which
 * sets off its targets and sends the shared OnExplode signal that platforms listen to. Converters
 * keep the MapTools ball list in step: a ball taken in leaves it and one given out joins it.
 * Objects kept across frames are held by handle, since they may be destroyed meanwhile.
 */
#include "game/mechanisms/bombs/Bombs.h"

#include "game/core/SoundModule.h"
#include "game/core/Vector21.h"
#include "game/core/Vector31.h"
#include "game/level/LevelCameraView.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/IExplodable.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/anim/Animator.h"
#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/ParticleSystem.h"
#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Game::Mechanisms {

namespace {

glm::vec2 Xy(const glm::vec3& v)
{
    return {v.x, v.y};
}

Game::Sound::SoundModule* Sound()
{
    return Game::Sound::SoundModule::Instance();
}

glm::vec3 OutputPoint(const eng::SceneObject& output, float depth)
{
    // The offset of up to 0.1 keeps objects that come out one after another from landing on
    // exactly the same spot. The depth is the caller's choice and gets no offset.
    const glm::vec2 jitter = eng::Random::insideUnitCircle() * 0.1f;
    const glm::vec3 p = output.transform().position();
    return {p.x + jitter.x, p.y + jitter.y, depth};
}

// A new ball made an active ball of the level: by the level's balls
// controller (with its look), or without one in play with the template's
// look, whatever layer the template was on.
void MakeActiveBall(BallObject& ball, BallsController* controller)
{
    // CreateBall adds the ball to the MapTools list itself, so returning here keeps it from being
    // added twice.
    if (controller != nullptr) {
        controller->CreateBall(ball);
        return;
    }
    ball.ballType = BallObject::BallState::ACTIVE;
    ball.gameObject().SetLayer(LayersController::ActiveBallLayer);
    ball.ballIsActive = true;
    ball.alreadyActivated = true;
    ball.ActivateRigidbody();
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(&ball));
}

}  // namespace

// --- Bomb ---------------------------------------------------------------------------

eng::Signal<glm::vec3, float, float>& Bomb::OnExplode()
{
    // One signal serves all bombs. Being local to the function, it is built on the first call, so
    // listeners may connect at any time.
    static eng::Signal<glm::vec3, float, float> signal;
    return signal;
}

void Bomb::Describe(eng::TypeBuilder<Bomb>& t)
{
    // A mask of 0 matches no layer, so with the default triggerMask no collision sets the bomb
    // off; another bomb still can.
    t.Field("triggerMask", &Bomb::triggerMask, eng::LayerMask{0});
    t.Field("rayMask", &Bomb::rayMask, eng::LayerMask{0});
    t.Ref("animator", &Bomb::animator);
    t.Ref("explosionTemplate", &Bomb::explosionTemplate);
    t.Field("explosionRadius", &Bomb::explosionRadius, 5.0f).Range(0.0, 100.0);
    t.Field("radiusOtherBombsTriggered", &Bomb::radiusOtherBombsTriggered, 3.5f).Min(0.0);
    t.Field("ballsShakePower", &Bomb::ballsShakePower, 3.0f);
    t.RefList("blastChain", &Bomb::blastChain);
}

void Bomb::SetBombSource(BallsToBombConverter* source)
{
    m_source = eng::Handle<BallsToBombConverter>(source);
}

void Bomb::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    if (isTriggered) {
        return;
    }
    if ((triggerMask & eng::LayerBit(collision.otherBodyObject().layer())) != 0) {
        Trigger(&collision);
    }
}

void Bomb::Trigger(const eng::Collision2D* contact)
{
    if (isTriggered) {
        return;
    }
    // Set before anything else, so that bombs that set each other off come to an end: A triggers
    // B, and when B triggers A the call returns above.
    isTriggered = true;
    // The contact is null when another bomb set this one off, and then there is no impact to
    // sound.
    if (contact != nullptr) {
        if (auto* sound = Sound()) {
            sound->PlayBombCollsionSound(glm::length(contact->relativeVelocity));
        }
    }
    eng::Animator* fuse = animator.Get();
    // With a working animator the blast waits for the animation, whose BlowAnimationOver event
    // leads to Explode. Without one, a routine takes the animation's place.
    if (fuse != nullptr && fuse->controller() != nullptr) {
        fuse->SetTrigger("Boom");
        return;
    }
    if (gameObject().activeInHierarchy()) {
        StartRoutine(Co_ExplodeNextFrame());
    }
}

eng::Routine Bomb::Co_ExplodeNextFrame()
{
    // The wait keeps the blast out of the collision callback, or out of the other bomb's target
    // loop, from which Trigger was called.
    co_await eng::NextFrame();
    BlowAnimationOver();
}

void Bomb::OnAnimationEvent(const eng::AnimationEvent& event)
{
    if (event.function == "BlowAnimationOver") {
        BlowAnimationOver();
    }
}

void Bomb::BlowAnimationOver()
{
    // Both ways of going off, by animation event and by routine, meet here, so the sound and the
    // blast are the same for each.
    if (auto* sound = Sound()) {
        sound->PlayExplosionSound();
    }
    Explode();
}

void Bomb::Explode()
{
    if (!gameObject().activeInHierarchy()) {
        return;  // swallowed or gone off already
    }
    eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world());
    const glm::vec3 position = transform().position();
    const glm::vec2 c = Xy(position);
    if (physics != nullptr) {
        // The buffer has room for 256 colliders, so one blast deals with no more than that.
        std::array<eng::Collider2D*, 256> found{};
        const int n = physics->OverlapCircle(c, explosionRadius, found);
        // Handles first: exploding one target may switch off or destroy others.
        std::array<eng::Handle<eng::Collider2D>, 256> targets{};
        for (int i = 0; i < n; ++i) {
            targets[static_cast<std::size_t>(i)] =
                eng::Handle<eng::Collider2D>(found[static_cast<std::size_t>(i)]);
        }
        eng::QueryFilter2D rays;
        rays.layerMask = rayMask;
        rays.includeTriggers = true;
        for (int i = 0; i < n; ++i) {
            eng::Collider2D* target = targets[static_cast<std::size_t>(i)].Get();
            // Checked again for each target, because one handled earlier in this loop may have
            // destroyed it or switched it off. The bomb's own collider is skipped too.
            if (target == nullptr || !target->inSimulation() || &target->gameObject() == &gameObject()) {
                continue;
            }
            eng::SceneObject& targetObject = target->gameObject();
            if (Bomb* other = targetObject.GetComponent<Bomb>()) {
                // Bombs are judged by the distance between centres, with no test for cover. With
                // the defaults, a bomb 4 away is inside the blast radius of 5 but not within 3.5,
                // so it stays quiet. The continue keeps bombs away from the IExplodable path
                // below.
                if (glm::length(Xy(other->transform().position()) - c) < radiusOtherBombsTriggered) {
                    other->Trigger(nullptr);
                }
                continue;
            }
            const glm::vec2 to = Xy(targetObject.transform().position()) - c;
            const float distance = glm::length(to);
            bool blocked = false;
            // A target exactly at the centre gives no direction for a ray and counts as not
            // blocked.
            if (distance > 0.0f) {
                physics->RaycastAll(c, to, distance, m_hits, rays);
                // The walk relies on the hits coming nearest first: reaching the target ends it,
                // so that only what lies in front can give cover.
                for (const eng::RaycastHit2D& hit : m_hits) {
                    eng::Collider2D* h = hit.collider;
                    if (h == nullptr || h == target) {
                        break;
                    }
                    // Triggers and the bomb's own colliders give no cover.
                    if (h->isTrigger() || &h->gameObject() == &gameObject()) {
                        continue;
                    }
                    // Only a solid object without IExplodable gives cover. With two explodable
                    // objects in a row, the front one does not protect the one behind.
                    if (h->gameObject().GetComponent<IExplodable>() == nullptr) {
                        blocked = true;
                        break;
                    }
                }
            }
            if (!blocked) {
                if (IExplodable* explodable = targetObject.GetComponent<IExplodable>()) {
                    explodable->Explode();
                }
            }
        }
    }
    // Chained bombs go off whatever their distance or cover; those already triggered ignore the
    // call.
    for (const auto& h : blastChain) {
        if (Bomb* chained = h.Get()) {
            chained->Trigger(nullptr);
        }
    }
    if (eng::SceneObject* effect = explosionTemplate.Get()) {
        gameObject().world().Instantiate(*effect, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    }
    // Switched off before the signal is sent, so listeners find the bomb already out of play, and
    // a second Explode stops at the check at the top.
    gameObject().SetActive(false);
    OnExplode().Send(position, explosionRadius, ballsShakePower);
}

// --- BallsToBombConverter ------------------------------------------------------------

void BallsToBombConverter::Describe(eng::TypeBuilder<BallsToBombConverter>& t)
{
    t.Field("IntervalBetweenBalls", &BallsToBombConverter::IntervalBetweenBalls, 0.3f).Min(0.0);
    t.Ref("BombToActivate", &BallsToBombConverter::BombToActivate);
}

void BallsToBombConverter::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& body = collision.otherBodyObject();
    if (bombSpawned || body.layer() != LayersController::ActiveBallLayer) {
        return;
    }
    const eng::Handle<eng::SceneObject> key(&body);
    // A second contact may report a ball that is already held; adding it again would give it back
    // twice.
    if (std::find(m_balls.begin(), m_balls.end(), key) != m_balls.end()) {
        return;
    }
    m_balls.push_back(key);
    body.SetActive(false);
    if (BallObject* ball = body.GetComponent<BallObject>()) {
        // Held to give back: out of play and off the list, never to the pool.
        Game::Map::MapTools::HoldBall(*ball);
    }
    // Each new ball restarts the wait. With the default 0.3, balls arriving at 0, 0.2 and 0.4
    // bring the bomb just after 0.7.
    timeToSpawnBomb = IntervalBetweenBalls;
}

void BallsToBombConverter::Update()
{
    if (bombSpawned) {
        return;
    }
    timeToSpawnBomb -= eng::Time::deltaTime;
    if (timeToSpawnBomb < 0.0f) {
        if (Bomb* bomb = BombToActivate.Get()) {
            bomb->gameObject().SetActive(true);
            // The link back to this converter lets a BombToBallsConverter return these same balls
            // instead of making new ones.
            bomb->SetBombSource(this);
            // The level camera follows the bomb down, as it follows the balls.
            Game::Map::LevelCameraView::AddObject(bomb->gameObject());
        }
        // Set even when BombToActivate is empty; from here on the converter takes in no more
        // balls.
        bombSpawned = true;
    }
}

// --- BombToBallsConverter -------------------------------------------------------------

void BombToBallsConverter::Describe(eng::TypeBuilder<BombToBallsConverter>& t)
{
    t.Field("BallsFromNormalBomb", &BombToBallsConverter::BallsFromNormalBomb, 10).Range(0, 500);
    t.Ref("BallTemplate", &BombToBallsConverter::BallTemplate);
    t.Ref("Output", &BombToBallsConverter::Output);
}

void BombToBallsConverter::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& body = collision.otherBodyObject();
    Bomb* bomb = body.GetComponent<Bomb>();
    // A bomb taken in by an earlier contact is already switched off, and the activeSelf test keeps
    // its balls from being queued twice.
    if (body.layer() != LayersController::BombLayer || !body.activeSelf() || bomb == nullptr) {
        return;
    }
    // A bomb made from balls gives those same balls back. Any other bomb adds a fixed number: two
    // of them at the default of 10 make 20.
    if (BallsToBombConverter* source = bomb->BombSource()) {
        for (const auto& ball : source->BallsInConverter()) {
            BallsToReactivate.push_back(ball);
        }
    } else {
        countOfBallsToSpawn += BallsFromNormalBomb;
    }
    // This also cancels a blast that is still pending, since Explode returns when the bomb is
    // inactive.
    body.SetActive(false);
}

void BombToBallsConverter::Update()
{
    // The timer keeps falling while there is nothing to give out, so the first ball after a pause
    // comes out without waiting.
    timeToSpawnBall -= eng::Time::deltaTime;
    if (timeToSpawnBall < 0.0f) {
        SpawnBallIfRequired();
    }
}

void BombToBallsConverter::SpawnBallIfRequired()
{
    eng::SceneObject* output = Output.Get();
    if (output == nullptr) {
        return;
    }
    // Held balls go out before new ones are made, one per call. Destroyed entries are dropped in
    // the same pass and cost no cooldown.
    while (!BallsToReactivate.empty()) {
        eng::SceneObject* o = BallsToReactivate.front().Get();
        BallsToReactivate.erase(BallsToReactivate.begin());
        if (o == nullptr) {
            continue;  // destroyed while held
        }
        // Moved before it is switched on, so the ball does not reappear for a moment where it was
        // swallowed. It keeps its own depth.
        o->transform().SetPosition(OutputPoint(*output, o->transform().position().z));
        o->SetActive(true);
        if (BallObject* ball = o->GetComponent<BallObject>()) {
            // Back in play: counted by completion and by the failure test.
            ball->ballIsActive = true;
            o->SetLayer(LayersController::ActiveBallLayer);
            ball->ActivateRigidbody();
            Game::Map::MapTools::AddBall(eng::Handle<BallObject>(ball));
        }
        timeToSpawnBall = Cooldown;
        return;
    }
    BallObject* templ = BallTemplate.Get();
    if (countOfBallsToSpawn <= 0 || templ == nullptr) {
        return;
    }
    const glm::vec3 at = OutputPoint(*output, output->transform().position().z);
    eng::SceneObject& copy = gameObject().world().Instantiate(
        templ->gameObject(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform().parent());
    // The template may itself be switched off, so the copy is switched on explicitly.
    copy.SetActive(true);
    if (BallObject* ball = copy.GetComponent<BallObject>()) {
        MakeActiveBall(*ball, ballController);
    }
    --countOfBallsToSpawn;
    timeToSpawnBall = Cooldown;
}

// --- DestructiblePlatformObject ---------------------------------------------------------

void DestructiblePlatformObject::Describe(eng::TypeBuilder<DestructiblePlatformObject>& t)
{
    t.Ref("parentPointsExplosionDetection", &DestructiblePlatformObject::parentPointsExplosionDetection);
    t.Ref("parentParticlesBoom", &DestructiblePlatformObject::parentParticlesBoom);
    t.Ref("ParentParticlesSmoke", &DestructiblePlatformObject::ParentParticlesSmoke);
}

void DestructiblePlatformObject::Awake()
{
    // The handler holds a handle instead of this, so a signal that arrives after the platform is
    // gone does nothing.
    const eng::Handle<DestructiblePlatformObject> self(this);
    m_subscription = Bomb::OnExplode().Connect([self](glm::vec3 p, float r, float power) {
        if (DestructiblePlatformObject* platform = self.Get()) {
            platform->Bomb_OnExplode(p, r, power);
        }
    });
}

void DestructiblePlatformObject::OnDestroy()
{
    m_subscription.Reset();
}

void DestructiblePlatformObject::Start()
{
    // A lambda cannot name itself, so it receives itself as the second argument in order to
    // recurse. It gathers the given object and all its descendants, leaving out only the platform
    // itself.
    auto collectPoints = [this](eng::Transform& t, auto& self) -> void {
        if (&t != &transform()) {
            pointsExplosionDetection.emplace_back(&t.gameObject());
        }
        for (eng::Transform* child : t.children()) {
            self(*child, self);
        }
    };
    if (eng::SceneObject* points = parentPointsExplosionDetection.Get()) {
        collectPoints(points->transform(), collectPoints);
    }
    auto collectParticles = [](eng::SceneObject* parent, std::vector<eng::Handle<eng::ParticleSystem>>& out) {
        if (parent == nullptr) {
            return;
        }
        for (eng::ParticleSystem* ps : parent->GetComponentsInChildren<eng::ParticleSystem>(true)) {
            out.emplace_back(ps);
            // The particles stay off until Bomb_OnExplode switches them on.
            ps->gameObject().SetActive(false);
        }
    };
    collectParticles(parentParticlesBoom.Get(), particlesBoom);
    collectParticles(ParentParticlesSmoke.Get(), particlesSmoke);
}

void DestructiblePlatformObject::Bomb_OnExplode(const glm::vec3& position, float radius, float)
{
    // A platform without detection points or without boom particles is not destroyed by
    // explosions.
    if (pointsExplosionDetection.empty() || particlesBoom.empty()) {
        return;
    }
    const glm::vec2 q = Xy(position);
    const bool reached =
        std::any_of(pointsExplosionDetection.begin(), pointsExplosionDetection.end(), [&](const auto& h) {
            const eng::SceneObject* o = h.Get();
            if (o == nullptr) {
                return false;
            }
            const glm::vec2 d = Xy(o->transform().position()) - q;
            // Comparing squares avoids a square root. With radius 5, a point offset by (3, 3)
            // gives 18 against 25 and is reached; (4, 3) gives exactly 25 and is not.
            return glm::dot(d, d) < radius * radius;
        });
    if (!reached) {
        return;
    }
    eng::Transform* parent = transform().parent();
    for (const auto& h : particlesBoom) {
        eng::ParticleSystem* ps = h.Get();
        if (ps == nullptr) {
            continue;
        }
        eng::Transform& t = ps->transform();
        const glm::vec2 d = Xy(t.position()) - q;
        // Particles further from the blast start faster: at distance 2 with radius 5 the share is
        // 0.4 of their maximum speed. The clamp stops at full speed for those outside the radius.
        const float share = radius > 0.0f ? std::clamp(glm::length(d) / radius, 0.0f, 1.0f) : 1.0f;
        ps->startSpeed = eng::RandomRange(ps->startSpeed.max * share);
        const glm::quat turn = glm::angleAxis(Core::Vector21::Atan2(d), glm::vec3(0, 0, 1));
        // The quarter turn about Y brings the local Z axis onto X, and the turn about Z then
        // swings it to the angle of d, so the system faces away from the blast.
        t.SetRotation(turn * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        // Moved out to the platform's parent, because systems left under the platform would go
        // with it when it is destroyed below.
        t.SetParent(parent, true);
        // The move can leave negative scale on an axis, for example under a mirrored platform; Abs
        // makes each axis positive again.
        t.SetLocalScale(Core::Vector31::Abs(t.localScale()));
        ps->gameObject().SetActive(true);
    }
    for (const auto& h : particlesSmoke) {
        if (eng::ParticleSystem* ps = h.Get()) {
            ps->transform().SetParent(parent, true);
            ps->transform().SetLocalScale(Core::Vector31::Abs(ps->transform().localScale()));
            ps->gameObject().SetActive(true);
        }
    }
    gameObject().world().Destroy(&gameObject());
}

// --- PlankDestroyer ---------------------------------------------------------------------

void PlankDestroyer::Describe(eng::TypeBuilder<PlankDestroyer>& t)
{
    t.Field("EasierBreak", &PlankDestroyer::EasierBreak, false);
    t.Ref("BreakSound", &PlankDestroyer::BreakSound);
    t.Field("Durability", &PlankDestroyer::Durability, 1.0f).Min(0.0);
}

void PlankDestroyer::Start()
{
    // The starting point from which OnCollisionEnter2D measures how far the plank has been moved.
    initialPosition = Xy(transform().position());
}

void PlankDestroyer::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    const float v = glm::length(collision.relativeVelocity);
    // A plank breaks only if the hit is fast and the plank has already moved far from its start.
    // At Durability 1 the limits are 8.5 and 5, so a hit at 9 breaks a plank moved by 6 but not
    // one moved by 4. Durability 2 doubles both limits to 17 and 10.
    const float speedLimit = Durability * (EasierBreak ? 3.5f : 8.5f);
    const float moveLimit = Durability * (EasierBreak ? 1.0f : 5.0f);
    if (v > speedLimit && glm::length(Xy(transform().position()) - initialPosition) > moveLimit) {
        DestroyNicely();
    }
}

void PlankDestroyer::DestroyNicely()
{
    // A second hit during the animation must not start another routine on the same plank.
    if (animationPlaying) {
        return;
    }
    if (eng::AudioSource* s = BreakSound.Get();
        s != nullptr && Game::Sound::SoundModule::IsOn() && !s->isPlaying()) {
        s->Play();
    }
    StartRoutine(DestroyAnimation(eng::Handle<eng::SceneObject>(&gameObject())));
    animationPlaying = true;
}

eng::Routine PlankDestroyer::DestroyAnimation(eng::Handle<eng::SceneObject> target)
{
    eng::SceneObject* o = target.Get();
    if (o == nullptr) {
        co_return;
    }
    const glm::vec3 s0 = o->transform().localScale();
    float i = 0.0f;
    while (i < 1.0f) {
        // The plank may be destroyed during the wait, so the pointer is fetched from the handle
        // again in each round instead of being kept across co_await.
        if ((o = target.Get()) == nullptr) {
            co_return;
        }
        // The cube makes the shrinking start slowly and end fast: halfway through, the scale is
        // still 0.875 of the original. The loop ends once the summed frame times reach 1.
        o->transform().SetLocalScale(s0 * (1.0f - i * i * i));
        co_await eng::NextFrame();
        i += eng::Time::deltaTime;
    }
    if ((o = target.Get()) != nullptr) {
        o->world().Destroy(o);
    }
}

void PlankDestroyer::StartDestroyAnimation()
{
    Split();
}

void PlankDestroyer::Split()
{
    const eng::Transform& t = transform();
    const glm::vec3 r = t.right();
    const glm::vec3 s = t.localScale();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    // The two halves cover the plank's own span. For a mesh one unit wide with scale 4, the
    // centres lie 1 to each side and each half is 2 wide.
    CreateFragment(p + r * s.x / 4.0f, q, {s.x / 2.0f, s.y, s.z});
    CreateFragment(p - r * s.x / 4.0f, q, {s.x / 2.0f, s.y, s.z});
    gameObject().world().Destroy(&gameObject());
}

void PlankDestroyer::CreateFragment(const glm::vec3& position, const glm::quat& rotation,
                                    const glm::vec3& scale)
{
    eng::SceneObject& copy = gameObject().world().Instantiate(gameObject(), position, rotation, nullptr);
    copy.transform().SetLocalScale(scale);
    if (auto* fragment = copy.GetComponent<PlankDestroyer>()) {
        // The copy carries its own PlankDestroyer. Setting the flag makes a later DestroyNicely
        // return, so a hit on the shrinking fragment starts no second animation.
        fragment->animationPlaying = true;
        fragment->StartRoutine(fragment->DestroyAnimation(eng::Handle<eng::SceneObject>(&copy)));
    }
}

// --- BlenderFunnel ------------------------------------------------------------------------

void BlenderFunnel::Describe(eng::TypeBuilder<BlenderFunnel>& t)
{
    t.Field("minBallSize", &BlenderFunnel::minBallSize, 0.35f).Min(0.0);
}

void BlenderFunnel::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& body = collision.otherBodyObject();
    // Only balls larger than the minimum are changed: with the default of 0.35, a ball at 0.35 or
    // less passes through without rescaling or sound.
    if (body.layer() != LayersController::ActiveBallLayer ||
        !(body.transform().localScale().x > minBallSize)) {
        return;
    }
    if (BallObject* ball = body.GetComponent<BallObject>()) {
        ball->RescaleBall(minBallSize, false);
        if (auto* sound = Sound()) {
            sound->PlaySpliterSound();
        }
    }
}

// --- ConverterFromBalls ------------------------------------------------------------------

void ConverterFromBalls::Describe(eng::TypeBuilder<ConverterFromBalls>& t)
{
    t.Ref("DropTemplate", &ConverterFromBalls::DropTemplate);
    t.Ref("Output", &ConverterFromBalls::Output);
}

void ConverterFromBalls::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& body = collision.otherBodyObject();
    // A ball already converted this step (a second contact) is switched off.
    if (body.layer() != LayersController::ActiveBallLayer || !body.activeSelf()) {
        return;
    }
    const eng::SceneObject* templ = DropTemplate.Get();
    const eng::SceneObject* output = Output.Get();
    if (templ != nullptr && output != nullptr) {
        const glm::vec3 at = OutputPoint(*output, body.transform().position().z);
        eng::SceneObject& drop = gameObject().world().Instantiate(
            *templ, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform().parent());
        if (WaterDropObject* made = drop.GetComponentInChildren<WaterDropObject>(true)) {
            // The mark lets BallsHeldAsLiquid tell this drop from the level's own liquid. It is
            // set before the drop is switched on.
            made->madeFromBall = true;
        }
        drop.SetActive(true);
        // The level camera follows the drop, as it follows the balls it replaces.
        Game::Map::LevelCameraView::AddObject(drop);
    }
    body.SetActive(false);
    if (BallObject* ball = body.GetComponent<BallObject>()) {
        // RemoveBall is used here instead of HoldBall because this ball is not given back;
        // ConverterFromLiquid makes a new one from its template.
        Game::Map::MapTools::RemoveBall(*ball);
    }
}

// Counts the drops that can still turn back into balls: made from a ball, active, and accepted by
// at least one enabled converter. With four such active drops, three of water and one of lava, and
// converters that accept only water, the answer is 3.
int ConverterFromBalls::BallsHeldAsLiquid()
{
    const auto& converters = ConverterFromLiquid::Enabled();
    if (converters.empty()) {
        return 0;
    }
    int held = 0;
    for (const auto& handle : Game::Map::MapTools::GetWaterLavaDrop()) {
        // The cast gives null both for an empty handle and for a list entry of another type, so
        // one test below covers the two.
        const auto* drop = dynamic_cast<const WaterDropObject*>(handle.Get());
        if (drop == nullptr || !drop->madeFromBall || !drop->gameObject().activeInHierarchy()) {
            continue;
        }
        const bool accepted = std::any_of(converters.begin(), converters.end(), [drop](const auto& c) {
            return c.Get() != nullptr && c->IsObjectFits(drop->gameObject());
        });
        held += accepted ? 1 : 0;
    }
    return held;
}

// --- ConverterFromLiquid -----------------------------------------------------------------

void ConverterFromLiquid::Describe(eng::TypeBuilder<ConverterFromLiquid>& t)
{
    t.Field("AcceptWater", &ConverterFromLiquid::AcceptWater, true);
    t.Field("AcceptLava", &ConverterFromLiquid::AcceptLava, false);
    t.Ref("BallTemplate", &ConverterFromLiquid::BallTemplate);
    t.Ref("Output", &ConverterFromLiquid::Output);
}

bool ConverterFromLiquid::IsObjectFits(const eng::SceneObject& object) const
{
    return (AcceptLava && object.layer() == LayersController::LavaLayer) ||
           (AcceptWater && object.layer() == LayersController::WaterLayer);
}

void ConverterFromLiquid::OnEnable()
{
    // Adding here and erasing in OnDisable keeps s_enabled limited to converters that are switched
    // on.
    s_enabled.emplace_back(this);
}

void ConverterFromLiquid::OnDisable()
{
    // Dead entries (a scene torn down without switching off) go too.
    std::erase_if(s_enabled, [this](const eng::Handle<ConverterFromLiquid>& h) {
        return h.Get() == nullptr || h.Get() == this;
    });
}

void ConverterFromLiquid::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::SceneObject& drop = collision.otherBodyObject();
    BallObject* templ = BallTemplate.Get();
    const eng::SceneObject* output = Output.Get();
    // A drop already turned into a ball this step (a second contact) is switched off.
    if (templ == nullptr || output == nullptr || !drop.activeSelf() || !IsObjectFits(drop)) {
        return;
    }
    // The new ball takes over the drop's depth, while x and y come from the output.
    const glm::vec3 at = OutputPoint(*output, drop.transform().position().z);
    eng::SceneObject& copy = gameObject().world().Instantiate(
        templ->gameObject(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform().parent());
    copy.SetActive(true);
    if (BallObject* ball = copy.GetComponent<BallObject>()) {
        MakeActiveBall(*ball, ballController);
    }
    // The new ball is in the MapTools list by now, and switching off the drop takes it out of
    // BallsHeldAsLiquid, so the same ball is not counted both ways.
    drop.SetActive(false);
}

}  // namespace Game::Mechanisms
