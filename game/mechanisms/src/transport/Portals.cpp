/*
 * Moves bodies about a level in three ways. A portal and a crossroad take a body from a trigger,
 * switch its object off, wait in a routine, then place it at the exit and give it a velocity; a
 * trampoline leaves the ball where it is and rewrites its velocity. Position and velocity are read
 * before the object goes off, because the exit values are computed from them. The routines keep
 * handles across their waits and look them up again afterwards, since a hidden body can be
 * destroyed in the meantime.
 */
#include "game/mechanisms/transport/Portals.h"

#include "game/mechanisms/BallObject.h"

#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/TrailRenderer.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms {

namespace {

glm::vec2 Xy(const glm::vec3& v)
{
    return {v.x, v.y};
}

// The signed turn (radians, counter-clockwise positive) from a to b.
float SignedAngle(const glm::vec2& a, const glm::vec2& b)
{
    // The cross and dot products scale by the same lengths, so neither vector has to be a unit
    // one: from (1, 0) to (0, 2) gives atan2(2, 0), a quarter turn.
    return std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
}

// Turns v counter-clockwise for positive radians and keeps its length: (1, 0) turned by a quarter
// becomes (0, 1).
glm::vec2 Rotate(const glm::vec2& v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The ball trail of a body: a trail renderer on it or its active children.
eng::TrailRenderer* TrailOf(eng::SceneObject& o)
{
    return o.GetComponentInChildren<eng::TrailRenderer>();
}

// Gives null both when there is no other collider and when its object carries no BallObject, so
// callers can filter out everything else with one test.
BallObject* BallOfCollider(const eng::Collision2D& collision)
{
    return collision.otherCollider != nullptr ? collision.otherObject().GetComponent<BallObject>() : nullptr;
}

}  // namespace

// --- PortalObject ----------------------------------------------------------------

void PortalObject::ColorTubes::SetActive(bool active) const
{
    // Either handle can be empty, because colorTubes() pads the shorter list.
    if (eng::SceneObject* in = tubeIn.Get()) {
        in->SetActive(active);
    }
    if (eng::SceneObject* out = tubeOut.Get()) {
        out->SetActive(active);
    }
}

void PortalObject::Describe(eng::TypeBuilder<PortalObject>& t)
{
    t.Field("colorMode", &PortalObject::colorMode, 0);
    t.RefList("colorTubesIn", &PortalObject::colorTubesIn);
    t.RefList("colorTubesOut", &PortalObject::colorTubesOut);
    t.Ref("portalInput", &PortalObject::portalInput);
    t.Ref("portalOutput", &PortalObject::portalOutput);
    t.Field("delayTime", &PortalObject::delayTime, 0.5f).Min(0.0);
    t.Field("useOriginalInputVelocity", &PortalObject::useOriginalInputVelocity, true);
    t.Field("useOriginalInputDirrection", &PortalObject::useOriginalInputDirrection, false);
    t.Field("helpOutputVelocity", &PortalObject::helpOutputVelocity, 0.0f);
}

// Pairs the two lists by index up to the longer one: with three tubes in and two out, the third
// pair has an empty tubeOut.
std::vector<PortalObject::ColorTubes> PortalObject::colorTubes() const
{
    std::vector<ColorTubes> tubes(std::max(colorTubesIn.size(), colorTubesOut.size()));
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        tubes[i].tubeIn = i < colorTubesIn.size() ? colorTubesIn[i] : eng::Handle<eng::SceneObject>();
        tubes[i].tubeOut = i < colorTubesOut.size() ? colorTubesOut[i] : eng::Handle<eng::SceneObject>();
    }
    return tubes;
}

void PortalObject::Awake()
{
    const std::vector<ColorTubes> tubes = colorTubes();
    // The upper bound is the number of pairs, one past the last index. At that value no pair
    // matches below and all tubes go off. With no tubes the range is 0 to 0, which clamp still
    // accepts.
    colorMode = std::clamp<std::int32_t>(colorMode, 0, static_cast<std::int32_t>(tubes.size()));
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        tubes[i].SetActive(static_cast<std::int32_t>(i) == colorMode);
    }
}

void PortalObject::TransferToPortalOutput(eng::Rigidbody2D& body)
{
    StartRoutine(Co_TransferToPortalOutput(eng::Handle<eng::Rigidbody2D>(&body)));
}

eng::Routine PortalObject::Co_TransferToPortalOutput(eng::Handle<eng::Rigidbody2D> body)
{
    eng::SceneObject* in = portalInput.Get();
    eng::SceneObject* out = portalOutput.Get();
    // Tested before anything is changed, so a missing frame leaves the body visible and moving as
    // it was.
    if (body.Get() == nullptr || in == nullptr || out == nullptr) {
        co_return;
    }
    ++m_running;
    // The destructor lowers m_running on every way out: the early return after the wait, the
    // normal end, or the destruction of a suspended routine. It holds a reference into this
    // component, so the routine must not outlive it.
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{m_running};

    eng::Rigidbody2D* b = body.Get();
    const glm::vec2 v = b->velocity();
    // The position is kept in the input frame's own space, so the offset from the input portal can
    // be laid out again at the output.
    const glm::vec3 q = in->transform().InverseTransformPoint(b->transform().position());
    eng::SceneObject& object = b->gameObject();
    eng::TrailRenderer* trail = TrailOf(object);
    const bool hadTrail = trail != nullptr;
    if (trail != nullptr) {
        // Emission stops before the jump and resumes after it, so that no trail is drawn across
        // the gap between the portals.
        trail->emitting = false;
    }
    const eng::Handle<eng::SceneObject> objectHandle(&object);
    // The routine was started on this portal and not on the body, so hiding the body does not stop
    // it.
    object.SetActive(false);

    float timer = 0.0f;
    // The wait is counted in whole physics steps and so rounds up: a delay of 0.05 with steps of
    // 0.02 takes three. A delay of 0 skips the loop and the body comes out without waiting.
    while (timer < delayTime) {
        co_await eng::NextPhysicsStep();
        timer += eng::Time::fixedDeltaTime;
    }
    // The body (or the portal frames) may have gone with their level meanwhile.
    in = portalInput.Get();
    out = portalOutput.Get();
    eng::SceneObject* o = objectHandle.Get();
    b = body.Get();
    if (o == nullptr || b == nullptr || out == nullptr || in == nullptr) {
        co_return;
    }
    o->SetActive(true);
    const glm::vec3 matching = out->transform().TransformPoint(q);
    // Halfway between the matching point and the output's origin, which halves the offset: with
    // frames of equal scale, a body that enters 0.4 off centre leaves 0.2 off centre.
    const glm::vec3 place = (matching + out->transform().position()) * 0.5f;
    b->SetPosition(Xy(place));
    if (hadTrail) {
        // Searched for again, because the pointer from before the wait may no longer be valid.
        if (eng::TrailRenderer* t = TrailOf(*o)) {
            t->emitting = true;
        }
    }
    const glm::vec2 up = Xy(out->transform().up());
    glm::vec2 velocity(0.0f);
    if (useOriginalInputVelocity) {
        if (useOriginalInputDirrection) {
            // Turning by the angle between the two up axes keeps the body's angle to the frame:
            // whatever slant it had to the input it has to the output.
            velocity = Rotate(v, SignedAngle(Xy(in->transform().up()), up));
        } else {
            // Keeps the speed but drops the direction, so the body leaves straight along the
            // output's negative up axis.
            velocity = -up * glm::length(v);
        }
    }
    // Applied in all modes. With up at (0, 1), an exit velocity of (0, -5) and a help of 2 give
    // (0, -7); with the original velocity unused, this term is the whole exit velocity.
    velocity -= up * helpOutputVelocity;
    b->SetVelocity(velocity);
}

// --- PortalInputTrigger ------------------------------------------------------------

void PortalInputTrigger::Describe(eng::TypeBuilder<PortalInputTrigger>& t)
{
    t.Ref("portal", &PortalInputTrigger::portal);
}

void PortalInputTrigger::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    eng::Rigidbody2D* body =
        collision.otherCollider != nullptr ? collision.otherCollider->attachedRigidbody() : nullptr;
    if (body == nullptr) {
        return;
    }
    // Any attached rigidbody is taken, not only balls, and it is listed even when no portal is
    // set.
    inputRigidbodies.emplace_back(body);
    if (PortalObject* p = portal.Get()) {
        p->TransferToPortalOutput(*body);
    }
}

void PortalInputTrigger::OnTriggerExit2D(const eng::Collision2D& collision)
{
    eng::Rigidbody2D* body = collision.otherRigidbody;
    if (body != nullptr) {
        // Removes every entry of this body, so several enter events need just one exit.
        std::erase(inputRigidbodies, eng::Handle<eng::Rigidbody2D>(body));
    }
    // Bodies destroyed inside the trigger leave dead handles behind; they are swept out here,
    // whichever body is leaving.
    std::erase_if(inputRigidbodies, [](const auto& h) { return h.Get() == nullptr; });
}

// --- CrossroadObject -----------------------------------------------------------------

void CrossroadObject::Describe(eng::TypeBuilder<CrossroadObject>& t)
{
    t.Ref("enter", &CrossroadObject::enter);
    t.Ref("exit", &CrossroadObject::exit);
    t.Field("timeMultiplier", &CrossroadObject::timeMultiplier, 1.0f).Min(0.0);
}

// The time the ball would need for the straight line at its entry speed, scaled by timeMultiplier
// and cut down to whole milliseconds: 1 unit at speed 3 gives 0.333 s.
float CrossroadObject::HiddenSeconds(const glm::vec2& from, const glm::vec2& to, float speed) const
{
    const float distance = glm::length(to - from) * timeMultiplier;
    // A ball at rest (or nearly) would stay hidden for ever: cap the wait.
    if (!(speed > 0.0f) || distance >= kMaxHiddenSeconds * speed) {
        // The negated test also catches a NaN speed, and comparing with a product leaves the
        // division below to speeds above zero.
        return kMaxHiddenSeconds;
    }
    return std::floor(distance / speed * 1000.0f) / 1000.0f;
}

void CrossroadObject::Transport(eng::Rigidbody2D& body)
{
    StartRoutine(Co_Transport(eng::Handle<eng::Rigidbody2D>(&body)));
}

eng::Routine CrossroadObject::Co_Transport(eng::Handle<eng::Rigidbody2D> body)
{
    eng::SceneObject* enterFrame = enter.Get();
    eng::SceneObject* exitFrame = exit.Get();
    eng::Rigidbody2D* b = body.Get();
    if (b == nullptr || enterFrame == nullptr || exitFrame == nullptr) {
        co_return;
    }
    const glm::vec3 p = b->transform().position();
    const glm::vec2 v = b->velocity();
    const float spin = b->angularVelocity();
    const glm::vec3 local = enterFrame->transform().InverseTransformPoint(p);
    // The local x is replaced by 0, so the ball leaves on the exit frame's centre line: a local
    // entry point of (0.3, 1, 0) comes out at (0, 1, 0).
    const glm::vec3 final = exitFrame->transform().TransformPoint({0.0f, local.y, local.z});
    const eng::Handle<eng::SceneObject> object(&b->gameObject());
    b->gameObject().SetActive(false);
    co_await eng::WaitSecondsRealtime(HiddenSeconds(Xy(final), Xy(p), glm::length(v)));
    eng::SceneObject* o = object.Get();
    b = body.Get();
    // The frames are not looked up again, because the exit point was worked out before the wait.
    if (o == nullptr || b == nullptr) {
        co_return;
    }
    // Moved while still off, so that the object wakes at the exit and not at the entrance. It
    // keeps its own z, as the 2D body carries x and y alone.
    o->transform().SetPosition({final.x, final.y, o->transform().position().z});
    o->SetActive(true);
    b->SetPosition(Xy(final));
    // Velocity and spin return exactly as they were on entry; unlike a portal, a crossroad does
    // not turn them to the exit frame.
    b->SetVelocity(v);
    b->SetAngularVelocity(spin);
}

// --- CrossroadEnter ------------------------------------------------------------------

void CrossroadEnter::Describe(eng::TypeBuilder<CrossroadEnter>& t)
{
    t.Ref("transporter", &CrossroadEnter::transporter);
}

void CrossroadEnter::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    BallObject* ball = BallOfCollider(collision);
    if (ball == nullptr) {
        return;
    }
    balls.emplace_back(ball);
    CrossroadObject* crossroad = transporter.Get();
    eng::Rigidbody2D* body = ball->BallRigidbody();
    if (crossroad != nullptr && body != nullptr) {
        crossroad->Transport(*body);
    }
}

// --- TramplineMapObject -------------------------------------------------------------

void TramplineMapObject::Describe(eng::TypeBuilder<TramplineMapObject>& t)
{
    t.Field("velocityMultiplier", &TramplineMapObject::velocityMultiplier, 1.0f);
    t.Field("useCustomDirection", &TramplineMapObject::useCustomDirection, false);
    t.Field("useSimulatedPhysics", &TramplineMapObject::useSimulatedPhysics, false);
    t.Field("customDirection", &TramplineMapObject::customDirection, glm::vec2(0.0f, 1.0f));
}

void TramplineMapObject::Start()
{
    collider = gameObject().GetComponentInChildren<eng::Collider2D>();
    SyncTrigger();
}

void TramplineMapObject::Update()
{
    SyncTrigger();
}

// Keeps the collider a trigger exactly while simulated physics is off. The two flags being equal
// is the mismatch, and only then is the collider touched. Update calls this too, so switching the
// flag during play takes effect on the next frame.
void TramplineMapObject::SyncTrigger()
{
    if (eng::Collider2D* c = collider.Get(); c != nullptr && c->isTrigger() == useSimulatedPhysics) {
        c->SetTrigger(!useSimulatedPhysics);
    }
}

// Runs on enter and again on each stay, so the direction must come out the same each time. It is
// therefore taken from the entry direction stored at first contact: reflecting the current
// velocity would turn the ball back on the second call.
void TramplineMapObject::ChangeVelocity(BallObject& ball)
{
    eng::Rigidbody2D* body = ball.BallRigidbody();
    if (body == nullptr) {
        return;
    }
    const float speed = glm::length(body->velocity());
    const eng::Handle<BallObject> key(&ball);
    auto it = std::find_if(balls.begin(), balls.end(), [&](const auto& e) { return e.first == key; });
    if (it == balls.end()) {
        const glm::vec2 v = body->velocity();
        // A ball at rest stores a zero direction, which avoids dividing by zero.
        balls.emplace_back(key, speed > 0.0f ? v / speed : glm::vec2(0.0f));
        // Growing the vector can invalidate iterators, so the new entry is found from the end.
        it = balls.end() - 1;
    }
    glm::vec2 d;
    if (useCustomDirection) {
        // customDirection is given in local space; transforming it as a point and subtracting the
        // position makes it turn with the object. It is normalised next, so its length does not
        // change the speed, and a zero vector stops the ball.
        const glm::vec3 target = transform().TransformPoint({customDirection.x, customDirection.y, 0.0f});
        d = Xy(target - transform().position());
        const float n = glm::length(d);
        d = n > 0.0f ? d / n : glm::vec2(0.0f);
    } else {
        const glm::vec2 up = glm::normalize(Xy(transform().up()));
        const glm::vec2 e = it->second;
        // Mirrors the entry direction about the surface: (0.6, -0.8) with up at (0, 1) has a dot
        // product of -0.8 and becomes (0.6, 0.8).
        d = e - 2.0f * glm::dot(e, up) * up;
    }
    body->SetVelocity(d * speed * velocityMultiplier);
}

void TramplineMapObject::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (useSimulatedPhysics) {
        return;
    }
    if (BallObject* ball = BallOfCollider(collision)) {
        ChangeVelocity(*ball);
    }
}

void TramplineMapObject::OnTriggerStay2D(const eng::Collision2D& collision)
{
    if (useSimulatedPhysics) {
        return;
    }
    if (BallObject* ball = BallOfCollider(collision)) {
        ChangeVelocity(*ball);
    }
}

void TramplineMapObject::OnTriggerExit2D(const eng::Collision2D& collision)
{
    if (useSimulatedPhysics) {
        return;
    }
    if (BallObject* ball = BallOfCollider(collision)) {
        const eng::Handle<BallObject> key(ball);
        // Forgetting the ball makes its next visit store a fresh entry direction. Entries of
        // destroyed balls go at the same time.
        std::erase_if(balls, [&](const auto& e) { return e.first == key || e.first.Get() == nullptr; });
    }
}

}  // namespace Game::Mechanisms
