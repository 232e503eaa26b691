/*
 * Nudges balls that have come to a stop by briefly swelling their circle collider. Each time the
 * cooldown runs out, SleepingBallCheck looks for a sleeping body and, if it finds none,
 * StuckedBallCheck chooses by velocity. ShakeBall then animates the radius, and ShakeComplete
 * moves the ball from shakingBalls to shakedBalls, which keeps it from being chosen again for a
 * while.
 */
#include "game/mechanisms/BallsShakeController.h"

#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"

#include "eng/core/Time.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/TweenManager.h"

#include <algorithm>
#include <memory>

namespace Game::Mechanisms {

BallsShakeController::BallsShakeController()
    : NonMonoController("Game.Mechanisms.BallsShakeController"),
      m_alive(std::make_shared<BallsShakeController*>(this))
{
}

void BallsShakeController::ControllerInit()
{
    timer = cooldown;
    NonMonoController::ControllerInit();
}

void BallsShakeController::ControllerUpdate()
{
    // The update that brings the timer to zero or below still returns here, so the check runs on
    // the update after it.
    if (timer > 0.0f) {
        timer -= eng::Time::deltaTime;
        return;
    }
    SleepingBallCheck();
    timer = cooldown;
}

bool BallsShakeController::IsShaking(const BallObject& ball) const
{
    return shakingBalls.count(ball.Id()) != 0;
}

bool BallsShakeController::Eligible(BallObject* ball) const
{
    if (ball == nullptr || !ball->ballIsActive || IsShaking(*ball)) {
        return false;
    }
    const eng::Handle<BallObject> h(ball);
    return std::find(shakedBalls.begin(), shakedBalls.end(), h) == shakedBalls.end();
}

void BallsShakeController::SleepingBallCheck()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        BallObject* ball = h.Get();
        if (!Eligible(ball)) {
            continue;
        }
        eng::Rigidbody2D* body = ball->BallRigidbody();
        if (body != nullptr && !body->IsAwake()) {
            ShakeBall(*ball);
            // At most one ball is shaken per check; the others wait for the next cooldown.
            return;
        }
    }
    StuckedBallCheck();
}

void BallsShakeController::StuckedBallCheck()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        BallObject* ball = h.Get();
        if (!Eligible(ball)) {
            continue;
        }
        eng::Rigidbody2D* body = ball->BallRigidbody();
        if (body == nullptr) {
            continue;
        }
        const glm::vec2 v = body->velocity();
        if (v.x < 0.1f && v.y < 0.1f) {
            ShakeBall(*ball);
            return;
        }
    }
    // Reached when no eligible ball was chosen by either check. Forgetting the history lets the
    // balls shaken earlier be chosen again.
    shakedBalls.clear();
}

void BallsShakeController::ShakeBall(BallObject& ball)
{
    auto* circle = ball.gameObject().GetComponent<eng::CircleCollider2D>();
    if (circle == nullptr) {
        return;
    }
    const eng::HandleId id = ball.Id();
    // Marked before the animation starts, so Eligible refuses the ball while its radius is
    // changing.
    shakingBalls[id] = eng::Handle<BallObject>(&ball);
    const eng::Handle<eng::CircleCollider2D> collider(circle);
    const float r = circle->radius();
    // The collider may be destroyed during the animation, so both functions go through its handle:
    // reading then gives 0 and writing does nothing.
    auto get = [collider] { return collider ? collider->radius() : 0.0f; };
    auto set = [collider](float value) {
        if (eng::CircleCollider2D* c = collider.Get()) {
            c->SetRadius(value);
        }
    };
    eng::TweenManager& tweens = eng::TweenManager::Main();
    // The sequence can finish after the controller is gone. The weak pointer then fails to lock,
    // and ShakeComplete is not called on a dead object.
    std::weak_ptr<BallsShakeController*> alive = m_alive;
    // A radius of 0.5 grows to 0.55 and then returns to 0.5, the value read before the start, so
    // repeated shakes do not add up.
    tweens.CreateSequence()
        .Append(tweens.To(get, set, r * 1.1f, 0.05f))
        .Append(tweens.To(get, set, r, 0.05f))
        .OnComplete([alive, id] {
            if (auto self = alive.lock()) {
                (*self)->ShakeComplete(id);
            }
        });
}

void BallsShakeController::ShakeComplete(eng::HandleId id)
{
    auto it = shakingBalls.find(id);
    if (it == shakingBalls.end()) {
        return;
    }
    // The oldest entry makes room: with a limit of 3 and A, B, C stored, finishing D leaves B, C,
    // D. The empty test protects the erase when the limit is zero or less.
    if (static_cast<std::int32_t>(shakedBalls.size()) >= limit && !shakedBalls.empty()) {
        shakedBalls.erase(shakedBalls.begin());
    }
    shakedBalls.push_back(it->second);
    shakingBalls.erase(it);
}

}  // namespace Game::Mechanisms
