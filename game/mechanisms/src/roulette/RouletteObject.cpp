/*
 * Spins a wheel until a tap, then brings the arrow of one gate to point down, opens and closes
 * that gate, and spins up again. Two kinds of routine do the work over physics steps: one at a
 * time drives the wheel, and each gate has its own for its two leaves. They meet through the
 * gate's state, which the wheel routine polls to learn when a movement is done. The wheel's state
 * also decides which taps count, so a tap while stopping or stopped changes nothing.
 */
#include "game/mechanisms/roulette/RouletteObject.h"

#include "game/core/GameplayEvents.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/AngleMath.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms {

namespace {

// Degrees, counter-clockwise positive, from the world down direction to the
// up axis of an arrow.
float AngleFromDown(const eng::SceneObject& arrow)
{
    const glm::vec3 up = arrow.transform().up();
    // An up axis of (0, -1) gives 0, and (1, 0), pointing right, gives 90.
    return glm::degrees(std::atan2(up.x, -up.y));  // signed angle from (0, -1) to (up.x, up.y)
}

}  // namespace

void RouletteObject::Describe(eng::TypeBuilder<RouletteObject>& t)
{
    t.Field("isDynamic", &RouletteObject::isDynamic, false);
    t.Field("isClockwise", &RouletteObject::isClockwise, true);
    t.Field("speedRotate", &RouletteObject::speedRotate, 10.0f);
    t.Field("timePause", &RouletteObject::timePause, 1.0f).Min(0.0);
    t.Field("timeOpen", &RouletteObject::timeOpen, 1.0f).Min(0.0);
    t.Ref("wheel", &RouletteObject::wheel);
    t.Field("animationGatesOpen", &RouletteObject::animationGatesOpen, eng::AnimationCurve());
    t.Field("animationGatesClose", &RouletteObject::animationGatesClose, eng::AnimationCurve());
    t.RefList("gatesL", &RouletteObject::gatesL);
    t.RefList("gatesR", &RouletteObject::gatesR);
    t.RefList("gatesArrow", &RouletteObject::gatesArrow);
}

void RouletteObject::Awake()
{
    m_gates.clear();
    // The arrows set the number of gates. With three arrows and two left leaves, the third gate
    // has an empty left handle, which the gate routine tolerates.
    const std::size_t n = gatesArrow.size();
    for (std::size_t i = 0; i < n; ++i) {
        Gates g;
        g.gateL = i < gatesL.size() ? gatesL[i] : eng::Handle<eng::SceneObject>();
        g.gateR = i < gatesR.size() ? gatesR[i] : eng::Handle<eng::SceneObject>();
        g.arrow = gatesArrow[i];
        m_gates.push_back(g);
    }
}

void RouletteObject::Start()
{
    StartWheelRoutine(Co_StartRotating());
}

void RouletteObject::StartWheelRoutine(eng::Routine routine)
{
    // The old routine is stopped first, because two of them would write different velocities to
    // the same wheel.
    m_wheelRoutine.Stop();
    m_wheelRoutine = StartRoutine(std::move(routine));
}

void RouletteObject::StartGateRoutine(Gates& gate, bool opening)
{
    gate.routine.Stop();
    // The index comes from the element's address, so the gate passed in must be an element of
    // m_gates and not a copy.
    const std::size_t index = static_cast<std::size_t>(&gate - m_gates.data());
    gate.routine = StartRoutine(Co_GatesMoving(index, opening));
}

int RouletteObject::ChooseGate() const
{
    int chosen = -1;
    float best = 0.0f;
    for (std::size_t i = 0; i < m_gates.size(); ++i) {
        const eng::SceneObject* arrow = m_gates[i].arrow.Get();
        if (arrow == nullptr) {
            continue;
        }
        // The sign makes the angle count how far the arrow still has to turn in the spin
        // direction. For a clockwise wheel with arrows at 100, 20 and -10 degrees, the one at 20
        // wins; the one at -10 has already passed.
        const float a = AngleFromDown(*arrow) * (isClockwise ? 1.0f : -1.0f);
        if (a >= 0.0f && (chosen < 0 || a < best)) {
            chosen = static_cast<int>(i);
            best = a;
        }
    }
    if (chosen < 0 && !m_gates.empty()) {
        chosen = 0;
    }
    return chosen;
}

void RouletteObject::OnPointerClick(const eng::PointerEventData&)
{
    Tap();
}

void RouletteObject::Tap()
{
    if (Game::Map::TapToStartGate::OverlayActive()) {
        return;
    }
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    const eng::Rigidbody2D* body = wheel.Get();
    const float spin = body != nullptr ? std::fabs(body->angularVelocity()) : 0.0f;
    // While the wheel is spinning up again, a tap counts only once it has passed a tenth of its
    // full speed.
    if (isRotate && (state == States::Rotate || (state == States::Started && spin > 0.1f * speedRotate))) {
        if (m_gates.empty()) {
            eng::LogWarning("game", "RouletteObject without gates: nothing to stop at");
            return;
        }
        StartWheelRoutine(Co_StopRotating());
    }
}

eng::Routine RouletteObject::Co_StartRotating()
{
    state = States::Rotate;
    if (eng::Rigidbody2D* body = wheel.Get()) {
        body->SetBodyType(eng::BodyType2D::Kinematic);
    }
    while (Game::Map::TapToStartGate::OverlayActive()) {
        co_await eng::NextPhysicsStep();
    }
    if (eng::Rigidbody2D* body = wheel.Get()) {
        body->SetBodyType(eng::BodyType2D::Dynamic);
    }
    isRotate = true;
    while (true) {
        // The velocity is written again on each step, so friction or contacts cannot slow the
        // wheel. The loop has no exit of its own and runs until a tap replaces the routine.
        if (eng::Rigidbody2D* body = wheel.Get()) {
            body->SetAngularVelocity(SpinSign() * speedRotate);
        }
        co_await eng::NextPhysicsStep();
    }
}

eng::Routine RouletteObject::Co_StopRotating()
{
    isRotate = true;
    const int chosen = ChooseGate();
    if (chosen < 0) {
        co_return;
    }
    const std::size_t g = static_cast<std::size_t>(chosen);
    state = States::Stopping;
    // A dynamic gate starts opening while the wheel is still turning; otherwise it waits for the
    // standstill below.
    if (isDynamic) {
        StartGateRoutine(m_gates[g], true);
    }
    while (true) {
        eng::Rigidbody2D* body = wheel.Get();
        const eng::SceneObject* arrow = m_gates[g].arrow.Get();
        if (body == nullptr || arrow == nullptr) {
            break;
        }
        // The speed is three times the remaining angle, capped at speedRotate. With a speed of 10,
        // an arrow at 20 degrees turns at 10, and one at 2 degrees at 6. The loop ends within a
        // sixth of a degree.
        const float b = -3.0f * AngleFromDown(*arrow);
        if (std::fabs(b) <= 0.5f) {
            break;
        }
        const float m = std::min(std::fabs(speedRotate), std::fabs(b));
        body->SetAngularVelocity(std::clamp(b, -m, m));
        co_await eng::NextPhysicsStep();
    }
    state = States::Stopped;
    if (eng::Rigidbody2D* body = wheel.Get()) {
        body->SetAngularVelocity(0.0f);
        body->SetBodyType(eng::BodyType2D::Kinematic);
    }
    if (!isDynamic) {
        StartGateRoutine(m_gates[g], true);
        while (m_gates[g].state != Gates::States::Opened) {
            co_await eng::NextPhysicsStep();
        }
    }
    for (float t = 0.0f; t < timePause; t += eng::Time::fixedDeltaTime) {
        co_await eng::NextPhysicsStep();
    }
    // A dynamic gate may take longer to open than the pause lasts, and closing must not start
    // before it is open.
    while (m_gates[g].state != Gates::States::Opened) {
        co_await eng::NextPhysicsStep();
    }
    if (!isDynamic) {
        StartGateRoutine(m_gates[g], false);
        while (m_gates[g].state != Gates::States::Closed) {
            co_await eng::NextPhysicsStep();
        }
        state = States::Started;
    } else {
        state = States::Started;
        StartGateRoutine(m_gates[g], false);
    }
    if (eng::Rigidbody2D* body = wheel.Get()) {
        body->SetBodyType(eng::BodyType2D::Dynamic);
    }
    // Raises the speed evenly from zero to full over one second of physics time, in the Started
    // state.
    for (float t = 0.0f; t <= 1.0f; t += eng::Time::fixedDeltaTime) {
        if (eng::Rigidbody2D* body = wheel.Get()) {
            body->SetAngularVelocity(std::min(t, 1.0f) * speedRotate * SpinSign());
        }
        co_await eng::NextPhysicsStep();
    }
    // The spin takes the wheel's slot over; this routine ends here (it is
    // not stopped from inside itself).
    m_wheelRoutine = StartRoutine(Co_StartRotating());
}

eng::Routine RouletteObject::Co_GatesMoving(std::size_t index, bool opening)
{
    // This reference lives across the waits below, so m_gates must not be resized or cleared while
    // a gate is moving.
    Gates& gate = m_gates[index];
    gate.state = opening ? Gates::States::Opening : Gates::States::Closing;
    eng::SceneObject* left = gate.gateL.Get();
    eng::SceneObject* right = gate.gateR.Get();
    // Starting from the current rotation lets a gate that was interrupted halfway continue without
    // a jump.
    const glm::quat startL = left != nullptr ? left->transform().localRotation() : glm::quat(1, 0, 0, 0);
    const glm::quat startR = right != nullptr ? right->transform().localRotation() : glm::quat(1, 0, 0, 0);
    const float angle = opening ? Gates::OpenAngle : 0.0f;
    const glm::quat endL = AngleMath::FromEuler({0.0f, -angle, 0.0f});
    const glm::quat endR = AngleMath::FromEuler({0.0f, angle, 0.0f});
    const eng::AnimationCurve& curve = opening ? animationGatesOpen : animationGatesClose;
    for (float t = 0.0f; t < timeOpen; t += eng::Time::fixedDeltaTime) {
        const float f = curve.Evaluate(t / timeOpen);
        // The leaf is looked up again after each wait, as it may have been destroyed in the
        // meantime.
        if ((left = gate.gateL.Get()) != nullptr) {
            left->transform().SetLocalRotation(glm::slerp(startL, endL, f));
        }
        if ((right = gate.gateR.Get()) != nullptr) {
            right->transform().SetLocalRotation(glm::slerp(startR, endR, f));
        }
        co_await eng::NextPhysicsStep();
    }
    // The loop ends before t reaches timeOpen, so the exact end rotation is set here. With a
    // timeOpen of 0 the loop is skipped and the gate moves at once.
    if ((left = gate.gateL.Get()) != nullptr) {
        left->transform().SetLocalRotation(endL);
    }
    if ((right = gate.gateR.Get()) != nullptr) {
        right->transform().SetLocalRotation(endR);
    }
    m_gates[index].state = opening ? Gates::States::Opened : Gates::States::Closed;
}

}  // namespace Game::Mechanisms
