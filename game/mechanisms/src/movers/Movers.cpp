/*
 * Moves 2D bodies along fixed, repeating paths: a steady spin, two sine movers and one that can
 * follow a sine or a straight back-and-forth line. Positions are worked out from a clock instead
 * of being added up, so they do not drift; the spin alone builds on the body's current rotation.
 * The first three components work in the physics tick, while MathObjectSideMover works per frame
 * and also plays a sound when it turns round.
 */
#include "game/mechanisms/movers/Movers.h"

#include "game/mechanisms/AngleMath.h"

#include "eng/audio/AudioSource.h"
#include "eng/core/Time.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::MathObjectSideMover::MovementType,
               {"Sinus", Game::Mechanisms::MathObjectSideMover::MovementType::Sinus},
               {"Linear", Game::Mechanisms::MathObjectSideMover::MovementType::Linear});
}  // namespace eng

namespace Game::Mechanisms {

// --- Obj_Mill --------------------------------------------------------------------

void Obj_Mill::Describe(eng::TypeBuilder<Obj_Mill>& t)
{
    t.Ref("ObjectMaterialSwitch", &Obj_Mill::ObjectMaterialSwitch);
    t.Ref("rotatingBody", &Obj_Mill::rotatingBody);
    t.Field("speed", &Obj_Mill::speed, 30.0f);
    t.Field("bLeftRotate", &Obj_Mill::bLeftRotate, false);
}

void Obj_Mill::Start()
{
    SetMaterialByRotate();
}

void Obj_Mill::SetMaterialByRotate()
{
    SetMaterial();
}

void Obj_Mill::SetMaterial()
{
    // The renderer's shared materials given to it once more: no visible change.
    if (eng::SceneObject* o = ObjectMaterialSwitch.Get()) {
        if (auto* renderer = o->GetComponent<eng::MeshRenderer>()) {
            renderer->SetSharedMaterials(renderer->sharedMaterials());
        }
    }
}

void Obj_Mill::FixedUpdate()
{
    if (eng::Rigidbody2D* b = rotatingBody.Get()) {
        // Speed is per second: 30 with a tick of 0.02 s gives a step of 0.6, added for a left turn
        // and subtracted otherwise.
        const float step = speed * eng::Time::fixedDeltaTime;
        b->MoveRotation(b->rotation() + (bLeftRotate ? step : -step));
    }
}

// --- SideMover ---------------------------------------------------------------------

void SideMover::Describe(eng::TypeBuilder<SideMover>& t)
{
    t.Field("Amplitude", &SideMover::Amplitude, 2.0f);
    t.Field("Period", &SideMover::Period, 3.0f).Min(0.001);
}

void SideMover::Start()
{
    rigidbodyComponent = gameObject().GetComponent<eng::Rigidbody2D>();
}

void SideMover::FixedUpdate()
{
    eng::Rigidbody2D* b = rigidbodyComponent.Get();
    if (b == nullptr) {
        return;
    }
    // Swings about world x 0, not about the place where the object started; y is kept. Period is
    // half a cycle: with Amplitude 2 and Period 3, x is 2 at 1.5 s, 0 at 3 s and -2 at 4.5 s.
    const float x =
        Amplitude * std::sin(glm::pi<float>() * static_cast<float>(eng::Time::fixedTime) / Period);
    b->MovePosition({x, b->position().y});
}

// --- RigidbodyCustomMover --------------------------------------------------------

void RigidbodyCustomMover::Describe(eng::TypeBuilder<RigidbodyCustomMover>& t)
{
    t.Field("Offset", &RigidbodyCustomMover::Offset, glm::vec2(0.0f, 3.0f));
    t.Field("StartTimeShift", &RigidbodyCustomMover::StartTimeShift, 0.0f);
    t.Field("Period", &RigidbodyCustomMover::Period, 3.0f).Min(0.001);
}

void RigidbodyCustomMover::Start()
{
    rigidbodyComponent = gameObject().GetComponent<eng::Rigidbody2D>();
    if (eng::Rigidbody2D* b = rigidbodyComponent.Get()) {
        initialPosition = b->position();
    }
}

void RigidbodyCustomMover::FixedUpdate()
{
    eng::Rigidbody2D* b = rigidbodyComponent.Get();
    if (b == nullptr) {
        return;
    }
    // The 0.75 starts the sine at its lowest point, so with no shift the body sets out from
    // initialPosition. With Period 3 it reaches the full Offset at 1.5 s and is back at 3 s.
    // StartTimeShift is a share of the cycle, so 0.5 starts at the far end.
    const float s = 0.5f + 0.5f * std::sin(glm::two_pi<float>() * (time / Period + StartTimeShift + 0.75f));
    b->MovePosition(initialPosition + Offset * s);
    // A clock of its own, which advances just in ticks that run; a pause resumes on the path
    // without a jump.
    time += eng::Time::fixedDeltaTime;
}

// --- MathObjectSideMover -----------------------------------------------------------

void MathObjectSideMover::Describe(eng::TypeBuilder<MathObjectSideMover>& t)
{
    t.Field("Amplitude", &MathObjectSideMover::Amplitude, 3.0f);
    t.Field("Period", &MathObjectSideMover::Period, 3.0f).Min(0.001);
    t.Field("Movement", &MathObjectSideMover::Movement, MovementType::Sinus);
    t.Ref("MoveLeftSound", &MathObjectSideMover::MoveLeftSound);
    t.Ref("MoveRightSound", &MathObjectSideMover::MoveRightSound);
}

void MathObjectSideMover::Awake()
{
    _isMoveRightSoundNotNull = static_cast<bool>(MoveRightSound);
    _isMoveLeftSoundNotNull = static_cast<bool>(MoveLeftSound);
    _rb = gameObject().GetComponent<eng::Rigidbody2D>();
}

// Both movements take two Periods for a full cycle, but at time 0 Sinus is at 0 and Linear at
// -Amplitude. A value outside the enum returns currentX, so the object holds its x.
float MathObjectSideMover::TargetX(double t, float currentX) const
{
    switch (Movement) {
        case MovementType::Sinus:
            return Amplitude * std::sin(static_cast<float>(t) / Period * glm::pi<float>());
        case MovementType::Linear:
            return Amplitude * (2.0f * AngleMath::PingPong(static_cast<float>(t) / Period, 1.0f) - 1.0f);
    }
    return currentX;
}

void MathObjectSideMover::Update()
{
    const glm::vec3 p = transform().position();
    const float target = TargetX(eng::Time::time, p.x);
    // The direction comes from where the target lies against the present position, and standing
    // still counts as left. Sounds and counters react to a change of direction, so the last value
    // is stored after both tests.
    const bool right = target > p.x;
    if (right && !_movingRightLastFrame) {
        ++m_rightSounds;
        if (_isMoveRightSoundNotNull) {
            if (eng::AudioSource* s = MoveRightSound.Get()) {
                s->Play();
            }
        }
    } else if (!right && _movingRightLastFrame) {
        ++m_leftSounds;
        if (_isMoveLeftSoundNotNull) {
            if (eng::AudioSource* s = MoveLeftSound.Get()) {
                s->Play();
            }
        }
    }
    _movingRightLastFrame = right;
    if (eng::Rigidbody2D* b = _rb.Get()) {
        b->MovePosition({target, p.y});
    }
}

// Disabling the component stops Update and with it the movement; nothing here turns it on again.
void MathObjectSideMover::OnComponentCollision()
{
    if (enabled()) {
        SetEnabled(false);
    }
}

}  // namespace Game::Mechanisms
