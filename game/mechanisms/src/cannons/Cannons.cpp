/*
 * Holds two ball-moving devices, a cannon and a fan. The cannon's trigger swallows balls by hiding
 * them under its parent, restarts a countdown for each new one, then runs a routine that tilts,
 * squashes, fires and tilts back. A fired ball stays listed until it leaves the trigger. The fan
 * keeps a list of bodies in its zone and pushes each one on every physics step, with a force that
 * fades with height and distance from its axis.
 */
#include "game/mechanisms/cannons/Cannons.h"

#include "game/mechanisms/LayersController.h"

#include "eng/core/Time.h"
#include "eng/physics/CapsuleCollider2D.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/scene/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms {

namespace {

glm::vec2 Xy(const glm::vec3& v)
{
    return {v.x, v.y};
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Records the parent the body has at construction, so the entry must be created before the ball is
// moved under the cannon.
InputBody::InputBody(eng::Rigidbody2D& body) : rigidbody(&body)
{
    if (eng::Transform* p = body.transform().parent()) {
        parent = eng::Handle<eng::SceneObject>(&p->gameObject());
    }
}

// --- CannonObject ------------------------------------------------------------------

void CannonObject::Describe(eng::TypeBuilder<CannonObject>& t)
{
    t.Ref("cannonRigidbody", &CannonObject::cannonRigidbody);
    t.Ref("targetForHandle", &CannonObject::targetForHandle);
    t.Field("pushForce", &CannonObject::pushForce, 10.0f);
    t.Field("clampAngularVelocity", &CannonObject::clampAngularVelocity, 20.0f);
    t.Field("TargetAngle", &CannonObject::TargetAngle, -50.0f);
    t.Field("TimeToShoot", &CannonObject::TimeToShoot, 1.0f).Min(0.0);
}

// --- CannonTriggerInput ------------------------------------------------------------

void CannonTriggerInput::Describe(eng::TypeBuilder<CannonTriggerInput>& t)
{
    t.Ref("cannonObject", &CannonTriggerInput::cannonObject);
    t.Ref("cannonMesh", &CannonTriggerInput::cannonMesh);
    t.Field("ShootAnimation", &CannonTriggerInput::ShootAnimation, eng::AnimationCurve());
}

void CannonTriggerInput::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    eng::Rigidbody2D* body =
        collision.otherCollider != nullptr ? collision.otherCollider->attachedRigidbody() : nullptr;
    if (body == nullptr) {
        return;
    }
    eng::SceneObject& ball = body->gameObject();
    if (ball.layer() != LayersController::ActiveBallLayer &&
        ball.layer() != LayersController::NonActiveBallLayer) {
        return;
    }
    const eng::Handle<eng::Rigidbody2D> key(body);
    // A fired ball is still listed while it is inside the trigger, so this check keeps it from
    // being swallowed again on its way out.
    if (std::any_of(inputBodies.begin(), inputBodies.end(),
                    [&](const InputBody& e) { return e.rigidbody == key; })) {
        return;
    }
    InputBody& entry = inputBodies.emplace_back(*body);
    eng::Transform* cannon = transform().parent();
    ball.transform().SetParent(cannon, true);
    // Read after reparenting, so the offset is in the frame of the cannon's parent object; Push
    // uses it to put the ball back.
    entry.localPos = Xy(ball.transform().localPosition());
    ball.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    ball.SetActive(false);
    if (CannonObject* c = cannonObject.Get()) {
        // Each new ball restarts the wait: with a time of 1, balls arriving at 0 and 0.7 seconds
        // are fired together at about 1.7.
        timeToShoot = c->TimeToShoot;
    }
}

void CannonTriggerInput::OnTriggerExit2D(const eng::Collision2D& collision)
{
    eng::Rigidbody2D* body = collision.otherRigidbody;
    if (body == nullptr) {
        return;
    }
    const eng::Handle<eng::Rigidbody2D> key(body);
    auto it = std::find_if(inputBodies.begin(), inputBodies.end(),
                           [&](const InputBody& e) { return e.rigidbody == key; });
    // Held balls are switched off (their exit comes then): only fired ones leave.
    if (it == inputBodies.end() || !body->gameObject().activeSelf()) {
        return;
    }
    eng::SceneObject* parent = it->parent.Get();
    body->transform().SetParent(parent != nullptr ? &parent->transform() : nullptr, true);
    // Dropping the entry is what allows the same ball to be swallowed again later.
    inputBodies.erase(it);
}

void CannonTriggerInput::Update()
{
    // Infinity means that no shot is scheduled. While the animation runs the countdown is paused,
    // so a ball caught meanwhile keeps its full wait.
    if (!(timeToShoot > 0.0f) || isShootingAnimation || std::isinf(timeToShoot)) {
        return;
    }
    timeToShoot -= eng::Time::deltaTime;
    if (timeToShoot > 0.0f) {
        return;
    }
    // Balls destroyed while held leave dead handles; if nothing else remains, the shot is
    // cancelled.
    std::erase_if(inputBodies, [](const InputBody& e) { return e.rigidbody.Get() == nullptr; });
    if (inputBodies.empty()) {
        timeToShoot = std::numeric_limits<float>::infinity();
        return;
    }
    // Cleared before the routine starts, so one countdown gives one shot.
    timeToShoot = std::numeric_limits<float>::infinity();
    StartRoutine(RotateAndShoot());
}

void CannonTriggerInput::SetBarrelScale(float y)
{
    if (eng::SceneObject* mesh = cannonMesh.Get()) {
        mesh->transform().SetLocalScale({1.0f, y, 1.0f});
    }
}

void CannonTriggerInput::SetCannonAngle(float degrees)
{
    CannonObject* c = cannonObject.Get();
    if (eng::Rigidbody2D* body = c != nullptr ? c->CannonRigidbody() : nullptr) {
        body->SetRotation(degrees);
    }
}

// Runs in physics steps: one second of tilt, the squash, the shot, the recovery, then one second
// of tilting back. With a 0.02 step and a target of -50, the barrel turns 1 degree per step.
// ShootAnimation is read from 0 to 1 before the shot and from 1 to 2 after it.
eng::Routine CannonTriggerInput::RotateAndShoot()
{
    isShootingAnimation = true;
    CannonObject* c = cannonObject.Get();
    // Copied before the first suspension, so the raw cannon pointer isn't used after the routine
    // resumes.
    const float target = c != nullptr ? c->TargetAngle : 0.0f;
    for (float t = 0.0f; t < 1.0f; t += eng::Time::fixedDeltaTime) {
        SetCannonAngle(target * t);
        co_await eng::NextPhysicsStep();
    }
    SetCannonAngle(target);
    for (float u = 0.0f; u < 1.0f; u += eng::Time::fixedDeltaTime / kSquashSeconds) {
        SetBarrelScale(ShootAnimation.Evaluate(u));
        co_await eng::NextPhysicsStep();
    }
    Push();
    SetBarrelScale(ShootAnimation.Evaluate(1.0f));
    co_await eng::NextPhysicsStep();
    // Starts one step in, because the curve's value at 1 was already shown on the step of the
    // shot.
    for (float u = eng::Time::fixedDeltaTime / kSquashSeconds; u < 1.0f;
         u += eng::Time::fixedDeltaTime / kSquashSeconds) {
        SetBarrelScale(ShootAnimation.Evaluate(u + 1.0f));
        co_await eng::NextPhysicsStep();
    }
    for (float t = 0.0f; t < 1.0f; t += eng::Time::fixedDeltaTime) {
        SetCannonAngle(target * (1.0f - t));
        co_await eng::NextPhysicsStep();
    }
    SetCannonAngle(0.0f);
    isShootingAnimation = false;
}

// Puts each ball back, restores its old parent and launches it along the trigger's up axis.
// Entries stay in the list; OnTriggerExit2D removes them.
void CannonTriggerInput::Push()
{
    CannonObject* c = cannonObject.Get();
    const float speed = c != nullptr ? c->PushForce() : 0.0f;
    const glm::vec2 up = Xy(transform().up());
    for (InputBody& entry : inputBodies) {
        eng::Rigidbody2D* body = entry.rigidbody.Get();
        if (body == nullptr) {
            continue;
        }
        eng::SceneObject& ball = body->gameObject();
        ball.SetActive(true);
        // Must come before the reparenting, since the stored offset is relative to the cannon's
        // parent object. Halving x draws the ball towards the axis: (0.4, 1.2) becomes (0.2, 1.2).
        ball.transform().SetLocalPosition({entry.localPos.x * 0.5f, entry.localPos.y, 0.0f});
        eng::SceneObject* parent = entry.parent.Get();
        ball.transform().SetParent(parent != nullptr ? &parent->transform() : nullptr, true);
        body->SetVelocity(up * speed);
    }
}

// --- AirFan --------------------------------------------------------------------------

void AirFan::Describe(eng::TypeBuilder<AirFan>& t)
{
    t.Field("Power", &AirFan::Power, 500.0f);
    t.Field("FluctuationAmount", &AirFan::FluctuationAmount, 0.4f);
    t.Ref("Mesh", &AirFan::Mesh);
}

void AirFan::Start()
{
    if (auto* capsule = gameObject().GetComponent<eng::CapsuleCollider2D>()) {
        const glm::vec2 size = capsule->size();
        // A capsule of size (2, 10) gives a reach of 10 - 1.6 = 8.4. Without a capsule these
        // aren't set here, and ForceAt returns zero for sizes that aren't positive.
        m_height = size.y - 0.8f * size.x;
        m_width = size.x;
    }
}

glm::vec2 AirFan::ForceAt(const glm::vec2& worldPoint, double t) const
{
    if (!(m_height > 0.0f) || !(m_width > 0.0f)) {
        return glm::vec2(0.0f);
    }
    const eng::Transform& self = transform();
    const glm::vec3 p = self.InverseTransformPoint({worldPoint.x, worldPoint.y, 0.0f});
    // Full strength at the fan's origin, falling linearly to zero at m_height.
    const float a = Clamp01((m_height - p.y) / m_height);
    // Fades sideways as well: at the capsule's edge, where x is half the width, 1 - 0.9 leaves a
    // tenth of the axis strength.
    const float b = Clamp01(a * (1.0f - 1.8f * std::fabs(p.x) / m_width));
    // With the defaults, the strength swings 40 percent either way around b * 500.
    const float s = b * (1.0f + FluctuationAmount * std::sin(4.0f * static_cast<float>(t))) * Power;
    const glm::vec3 origin = self.position();
    glm::vec3 local =
        self.InverseTransformDirection({worldPoint.x - origin.x, worldPoint.y - origin.y, 0.0f});
    // Shrinking the sideways part before normalising bends the push towards the fan's axis: an
    // offset of (1, 2) becomes (0.2, 2).
    local.x /= 5.0f;
    const glm::vec2 d = Xy(self.TransformDirection(local));
    const float n = glm::length(d);
    // On the fan's very centre the push goes straight up its axis.
    return (n > 0.0f ? d / n : Xy(self.up())) * s;
}

void AirFan::Update()
{
    if (eng::SceneObject* mesh = Mesh.Get()) {
        mesh->transform().Rotate({0.0f, 0.0f, 360.0f * eng::Time::deltaTime});
    }
}

void AirFan::FixedUpdate()
{
    for (const auto& h : objectsInZone) {
        if (eng::Rigidbody2D* body = h.Get()) {
            body->AddForce(ForceAt(body->position(), eng::Time::fixedTime));
        }
    }
}

void AirFan::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    const int layer = collision.otherObject().layer();
    if (layer != LayersController::WaterLayer && layer != LayersController::LavaLayer &&
        layer != LayersController::ActiveBallLayer) {
        return;
    }
    eng::Rigidbody2D* body = collision.otherCollider->attachedRigidbody();
    // A body with several colliders can enter more than once; listing it twice would double its
    // push.
    if (body != nullptr && std::find(objectsInZone.begin(), objectsInZone.end(),
                                     eng::Handle<eng::Rigidbody2D>(body)) == objectsInZone.end()) {
        objectsInZone.emplace_back(body);
    }
}

void AirFan::OnTriggerExit2D(const eng::Collision2D& collision)
{
    if (eng::Rigidbody2D* body = collision.otherRigidbody) {
        std::erase(objectsInZone, eng::Handle<eng::Rigidbody2D>(body));
    }
    std::erase_if(objectsInZone, [](const auto& h) { return h.Get() == nullptr; });
}

}  // namespace Game::Mechanisms
