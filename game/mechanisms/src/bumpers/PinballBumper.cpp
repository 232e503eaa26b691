/*
 * Bounces balls off a bumper and, depending on math, adds, removes or multiplies them. A collision
 * counts the hit, starts a per-ball cooldown, plays the view's effect and goes to ApplyMultiplier.
 * Adding and removing happen at once and use up count, while multiplying is queued and worked off
 * in Update. count and a ball's hits also choose which of three colliders that ball meets, so a
 * change to either must be followed by InitIgnoreCollisionsForBall.
 */
#include "game/mechanisms/bumpers/PinballBumper.h"

#include "game/mechanisms/AngleMath.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/TextRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::mathType, {"none", Game::Mechanisms::mathType::none},
               {"add", Game::Mechanisms::mathType::add}, {"remove", Game::Mechanisms::mathType::remove},
               {"multiply", Game::Mechanisms::mathType::multiply});
}  // namespace eng

namespace Game::Mechanisms {

// --- PinballBumperView -------------------------------------------------------------

void PinballBumperView::Describe(eng::TypeBuilder<PinballBumperView>& t)
{
    t.Ref("myCollider", &PinballBumperView::myCollider);
    t.Ref("hitEffect", &PinballBumperView::hitEffect);
    t.Ref("multiplierText", &PinballBumperView::multiplierText);
    t.Ref("multiplierRenderer", &PinballBumperView::multiplierRenderer);
    t.Field("bounceMinSize", &PinballBumperView::bounceMinSize, 0.8f).Min(0.0);
    t.Field("durationA", &PinballBumperView::durationA, 0.1f).Min(0.0);
    t.Field("durationB", &PinballBumperView::durationB, 0.2f).Min(0.0);
    t.Field("noneColor", &PinballBumperView::noneColor, eng::Color(0.6f, 0.6f, 0.6f, 1.0f));
    t.Field("addColor", &PinballBumperView::addColor, eng::Color(0.3f, 0.8f, 0.4f, 1.0f));
    t.Field("removeColor", &PinballBumperView::removeColor, eng::Color(0.9f, 0.3f, 0.3f, 1.0f));
    t.Field("multiplyColor", &PinballBumperView::multiplyColor, eng::Color(0.95f, 0.75f, 0.2f, 1.0f));
}

// Shows add with 5 as "+5" in addColor. A value of 0 or less gives empty text and noneColor
// whatever the operation, which is how a used-up bumper looks.
void PinballBumperView::SetMathText(mathType math, std::int32_t value)
{
    const char* sign = "";
    eng::Color color = noneColor;
    switch (math) {
        case mathType::multiply:
            sign = "x";
            color = multiplyColor;
            break;
        case mathType::remove:
            sign = "-";
            color = removeColor;
            break;
        case mathType::add:
            sign = "+";
            color = addColor;
            break;
        case mathType::none:
            break;
    }
    if (eng::TextRenderer* text = multiplierText.Get()) {
        text->text =
            math != mathType::none && value > 0 ? std::string(sign) + std::to_string(value) : std::string();
    }
    if (value <= 0) {
        color = noneColor;
    }
    if (eng::MeshRenderer* face = multiplierRenderer.Get()) {
        if (eng::Material* material = face->material()) {
            material->SetColor("_LightColor", color);
            material->SetColor("_ShadowColor", color);
        }
    }
}

void PinballBumperView::ApplyEffect(const glm::vec3& position)
{
    eng::TweenManager& tweens = eng::TweenManager::Main();
    // Ends the bounce still running from an earlier hit, which carries the same link id; otherwise
    // both would write the scale.
    tweens.KillByLink(gameObject().Id());
    eng::Transform* t = &transform();
    // Read after the kill, so it may be a mid-bounce scale. It shortens the shrinking step to
    // match: at 0.8 a durationA of 0.1 takes 0.08 seconds. It also places the effect on the rim at
    // its present size.
    const float s = t->localScale().x;
    auto getter = [t] { return t->localScale(); };
    auto setter = [t](const glm::vec3& v) { t->SetLocalScale(v); };
    tweens.CreateSequence()
        .Append(tweens.To(getter, setter, glm::vec3(bounceMinSize), s * durationA))
        .Append(tweens.To(getter, setter, glm::vec3(1.0f), durationB))
        .SetLink(gameObject().Id());

    eng::SceneObject* effect = hitEffect.Get();
    if (effect == nullptr) {
        return;
    }
    const glm::vec3 centre = t->position();
    glm::vec3 dir = position - centre;
    dir.z = 0.0f;
    const float n = glm::length(dir);
    // A hit exactly at the centre has no direction, so straight up stands in and the division by
    // zero is avoided.
    dir = n > 0.0f ? dir / n : glm::vec3(0.0f, 1.0f, 0.0f);
    const eng::CircleCollider2D* rim = myCollider.Get();
    const float radius = rim != nullptr ? rim->radius() : 0.0f;
    const glm::vec3 up = t->up();
    // Signed angle from the view's up to the hit direction, from their cross and dot products.
    // With up (0, 1) and a hit at (1, 0) these are -1 and 0, giving -90 degrees, a clockwise
    // quarter turn.
    const glm::quat turn =
        AngleMath::AboutZ(glm::degrees(std::atan2(up.x * dir.y - up.y * dir.x, glm::dot(up, dir))));
    eng::World& world = gameObject().world();
    world.Instantiate(*effect, centre + dir * s * radius, turn * t->rotation(), t->parent());
}

// --- PinballBumper ------------------------------------------------------------------

void PinballBumper::Describe(eng::TypeBuilder<PinballBumper>& t)
{
    t.Ref("myCollider", &PinballBumper::myCollider);
    t.Ref("myCollider1", &PinballBumper::myCollider1);
    t.Ref("myCollider2", &PinballBumper::myCollider2);
    t.Ref("view", &PinballBumper::view);
    t.Ref("ballTemplate", &PinballBumper::ballTemplate);
    t.Field("perFrameLimit", &PinballBumper::perFrameLimit, 1);
    t.Field("math", &PinballBumper::math, mathType::none);
    // A value of 0 or less makes the bumper spent from the start: AddBall and RemoveBall return at
    // once and balls meet the third collider.
    t.Field("mathValue", &PinballBumper::mathValue, 0).Range(-1000, 1000);
    t.Field("bounceMultiplier", &PinballBumper::bounceMultiplier, 0.8f).Range(0.0, 1.0);
    t.Field("bounceMultiplierAfterNHits", &PinballBumper::bounceMultiplierAfterNHits, 0.8f).Range(0.0, 1.0);
    t.Field("bounceMultiplierWhenCounterHasEnded", &PinballBumper::bounceMultiplierWhenCounterHasEnded, 0.8f)
        .Range(0.0, 1.0);
    t.Field("nHits", &PinballBumper::nHits, 0);
    t.Field("cooldown", &PinballBumper::cooldown, 0.5f).Min(0.0);
}

void PinballBumper::Start()
{
    // The order must match the colliders below and the index k in InitIgnoreCollisionsForBall:
    // normal, after nHits hits, and count used up.
    const float bounce[3] = {bounceMultiplier, bounceMultiplierAfterNHits,
                             bounceMultiplierWhenCounterHasEnded};
    eng::CircleCollider2D* colliders[3] = {myCollider.Get(), myCollider1.Get(), myCollider2.Get()};
    for (int i = 0; i < 3; ++i) {
        if (colliders[i] != nullptr) {
            eng::PhysicsMaterial2D material;
            material.bounciness = bounce[i];
            colliders[i]->SetMaterial(material);
        }
    }
    count = mathValue;
    if (PinballBumperView* v = view.Get()) {
        v->SetMathText(math, mathValue);
    }
    Game::Map::MapTools::AddPinballBumper(*this);
    // Lets OnDestroy skip the removal for a bumper destroyed before Start had added it.
    m_registered = true;
}

void PinballBumper::OnDestroy()
{
    if (m_registered) {
        Game::Map::MapTools::RemovePinballBumper(*this);
    }
}

std::int32_t PinballBumper::HitsOf(const BallObject& ball) const
{
    // The cast is there only to build a handle for comparison; the ball is not changed.
    const eng::Handle<BallObject> key(const_cast<BallObject*>(&ball));
    for (const BallAndHits& e : _ballsAndHits) {
        if (e.ball == key) {
            return e.hits;
        }
    }
    return 0;
}

// Leaves the ball able to hit exactly one of the three colliders. The first call also enters the
// ball in _ballsAndHits, and OnCollisionEnter2D counts hits only for balls entered there.
void PinballBumper::InitIgnoreCollisionsForBall(BallObject& ball)
{
    const eng::Handle<BallObject> key(&ball);
    auto it = std::find_if(_ballsAndHits.begin(), _ballsAndHits.end(),
                           [&](const BallAndHits& e) { return e.ball == key; });
    if (it == _ballsAndHits.end()) {
        _ballsAndHits.push_back({key, 0});
        // push_back may move the storage, so the iterator is taken again.
        it = _ballsAndHits.end() - 1;
    }
    eng::Collider2D* ballCollider = ball.Collider();
    eng::Physics2D* physics = eng::Physics2D::Of(gameObject().world());
    if (ballCollider == nullptr || physics == nullptr) {
        return;
    }
    // A used-up count outranks the hits. With nHits 3 and count above 0, a ball with 2 hits meets
    // collider 0 and one with 3 hits meets collider 1; at count 0 both meet collider 2.
    const int k = count <= 0 ? 2 : (it->hits >= nHits ? 1 : 0);
    eng::CircleCollider2D* colliders[3] = {myCollider.Get(), myCollider1.Get(), myCollider2.Get()};
    for (int i = 0; i < 3; ++i) {
        if (colliders[i] != nullptr) {
            physics->IgnoreCollision(*ballCollider, *colliders[i], i != k);
        }
    }
}

void PinballBumper::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    BallObject* ball = collision.otherBodyObject().GetComponent<BallObject>();
    if (ball == nullptr) {
        return;
    }
    const eng::Handle<BallObject> key(ball);
    // Comes before the cooldown test, so rapid repeat contacts still count as hits although they
    // trigger no effect or maths.
    if (auto it = std::find_if(_ballsAndHits.begin(), _ballsAndHits.end(),
                               [&](const BallAndHits& e) { return e.ball == key; });
        it != _ballsAndHits.end()) {
        ++it->hits;
        InitIgnoreCollisionsForBall(*ball);
    }
    if (std::any_of(bouncedBalls.begin(), bouncedBalls.end(),
                    [&](const BouncedBallData& e) { return e.ball == key; })) {
        return;
    }
    bouncedBalls.push_back({key, true, cooldown});
    const glm::vec3 b = ball->transform().position();
    PinballBumperView* v = view.Get();
    // Takes the view's depth, so the hit point lies in the plane of the bumper's visuals.
    const glm::vec3 p(b.x, b.y, v != nullptr ? v->transform().position().z : b.z);
    if (v != nullptr) {
        v->ApplyEffect(p);
    }
    ApplyMultiplier(*ball, p);
}

void PinballBumper::OnCollisionExit2D(const eng::Collision2D& collision)
{
    BallObject* ball = collision.otherBodyObject().GetComponent<BallObject>();
    if (ball == nullptr) {
        return;
    }
    const eng::Handle<BallObject> key(ball);
    for (BouncedBallData& e : bouncedBalls) {
        if (e.ball == key) {
            // Lets CooldownCheck begin counting; until the ball leaves, its entry does not age.
            e.isCollide = false;
        }
    }
}

void PinballBumper::ApplyMultiplier(BallObject& ball, const glm::vec3& position)
{
    switch (math) {
        case mathType::multiply: {
            const eng::Handle<BallObject> key(&ball);
            if (std::none_of(queue.begin(), queue.end(),
                             [&](const BallQueueData& q) { return q.ball == key; })) {
                // The original ball is one of the result, hence the minus one: a count of 3 queues
                // two copies and leaves three balls. A ball already waiting is not queued again.
                queue.push_back({key, position, count - 1});
            }
            break;
        }
        case mathType::remove:
            RemoveBall(ball);
            break;
        case mathType::add:
            AddBall(position, ball);
            break;
        case mathType::none:
            break;
    }
}

// Spawns a copy of ballTemplate beside the hit point and sends it away from the bumper. Used
// directly for add and through QueueCheck for multiply; oldBall supplies the speed and, for add,
// has its colliders chosen again.
void PinballBumper::AddBall(const glm::vec3& position, BallObject& oldBall)
{
    BallObject* source = ballTemplate.Get();
    if (count <= 0 || source == nullptr) {
        return;
    }
    const glm::vec3 centre = transform().position();
    const glm::vec2 r(position.x - centre.x, position.y - centre.y);
    // r x (0, 0, -1): r turned a quarter counter-clockwise in the view plane.
    glm::vec2 tangent(-r.y, r.x);
    // Normalizing a zero vector would give NaN, so a hit at the centre uses a fixed direction.
    tangent = glm::length(tangent) > 0.0f ? glm::normalize(tangent) : glm::vec2(1.0f, 0.0f);
    const float d = eng::Random::Range(0.25f, 0.5f);
    const float a = glm::radians(static_cast<float>(eng::Random::Range(0, 180)));
    // Turned about the negative view axis (clockwise): from the tangent
    // through r to the other side, the outer half-disc.
    const glm::vec2 t = tangent * d;
    // For a hit straight above the centre and d 0.25, the tangent step is (-0.25, 0). An angle of
    // 90 degrees turns it to (0, 0.25), directly outwards, and larger angles lean to the right.
    const glm::vec2 o(std::cos(-a) * t.x - std::sin(-a) * t.y, std::sin(-a) * t.x + std::cos(-a) * t.y);

    eng::World& world = gameObject().world();
    eng::Transform* parent = transform().parent();
    eng::SceneObject& copyObject =
        world.Instantiate(source->gameObject(), glm::vec3(position.x + o.x, position.y + o.y, position.z),
                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    copyObject.SetActive(true);
    BallObject* copy = copyObject.GetComponent<BallObject>();
    if (copy == nullptr) {
        return;
    }
    copy->ActivateFromStart();
    if (BallsController* balls = ballController) {
        balls->ballColorsController().ColorizeBall(*copy);
        balls->ballScaleController().SetupScale(*copy);
        balls->ballModelController().SetupModel(*copy);
    }
    // Follows SetupScale so that the random 15 percent either way varies the size that setup left.
    copyObject.transform().SetLocalScale(copyObject.transform().localScale() *
                                         eng::Random::Range(0.85f, 1.15f));
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(copy));

    const eng::Rigidbody2D* oldBody = oldBall.BallRigidbody();
    const glm::vec2 v = oldBody != nullptr ? oldBody->velocity() : glm::vec2(0.0f);
    PinballBumperView* viewPart = view.Get();
    const glm::vec3 from = viewPart != nullptr ? viewPart->transform().position() : centre;
    glm::vec2 out(copyObject.transform().position().x - from.x, copyObject.transform().position().y - from.y);
    out = glm::length(out) > 0.0f ? glm::normalize(out) : glm::vec2(0.0f, 1.0f);
    if (eng::Rigidbody2D* body = copy->BallRigidbody()) {
        // Keeps the old ball's speed but not its direction: a velocity of (3, 4) gives the copy
        // speed 5 along the line from the view to the copy.
        body->SetVelocity(out * glm::length(v));
    }
    // Entered as not touching, so its cooldown runs from now. Without the entry, a copy touching
    // the bumper where it appears could trigger another operation at once.
    bouncedBalls.push_back({eng::Handle<BallObject>(copy), false, cooldown});
    // Multiplying does not use up count, so the same factor applies to the next ball.
    if (math == mathType::multiply) {
        return;
    }
    --count;
    // The lower count may have just reached 0, which moves both balls to the third collider. For
    // the copy this also creates its hit entry.
    InitIgnoreCollisionsForBall(oldBall);
    InitIgnoreCollisionsForBall(*copy);
    if (viewPart != nullptr) {
        viewPart->SetMathText(math, count);
    }
}

void PinballBumper::RemoveBall(BallObject& ball)
{
    // Once count is used up, balls are no longer removed and simply bounce.
    if (count <= 0) {
        return;
    }
    ball.DeactivateBall();
    --count;
    if (PinballBumperView* v = view.Get()) {
        v->SetMathText(math, count);
    }
}

void PinballBumper::Update()
{
    QueueCheck();
    CooldownCheck();
}

// Works on the front entry only and stops for this frame when that entry is finished, even if
// perFrameLimit allows more. With a limit of 1, a ball due three copies gets them over three
// frames.
void PinballBumper::QueueCheck()
{
    if (queue.empty() || perFrameLimit <= 0) {
        return;
    }
    for (std::int32_t i = 0; i < perFrameLimit && !queue.empty(); ++i) {
        BallQueueData& entry = queue.front();
        // The queued ball may have been destroyed meanwhile (a full pool
        // destroys returned balls): its entry goes.
        BallObject* ball = entry.ball.Get();
        if (ball == nullptr) {
            queue.erase(queue.begin());
            break;
        }
        AddBall(entry.position, *ball);
        --entry.count;
        if (entry.count <= 0) {
            queue.erase(queue.begin());
            break;
        }
    }
}

void PinballBumper::CooldownCheck()
{
    // Runs backwards so that erasing an entry does not shift one still to be visited.
    for (std::size_t i = bouncedBalls.size(); i-- > 0;) {
        BouncedBallData& e = bouncedBalls[i];
        if (e.isCollide) {
            continue;
        }
        e.cooldown -= eng::Time::deltaTime;
        // With a cooldown of 0.5, a ball can trigger the bumper again half a second after it first
        // left. Touches in between neither pause nor restart the time.
        if (e.cooldown <= 0.0f) {
            bouncedBalls.erase(bouncedBalls.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace Game::Mechanisms
