/*
 * A press, or a pressed pointer sliding across, pushes the pin once: it either sinks into the
 * board or pops out as a loose 3D body and is later destroyed. The pointer handlers go through
 * TryPush to Push, which picks PushIn or PushOut by pushType. Those switch the colliders, start
 * the routines that do the timed part, set isPushed and then notify the tutorial listener. Colour
 * fades read their start from LightColor and write through SetLightColor.
 */
#include "game/mechanisms/obstacles/PushPinObject.h"

#include "game/core/GameplayEvents.h"
#include "game/core/SoundModule.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::PushPinObject::PushType,
               {"Out", Game::Mechanisms::PushPinObject::PushType::Out},
               {"In", Game::Mechanisms::PushPinObject::PushType::In});
}  // namespace eng

namespace Game::Mechanisms {

void PushPinObject::Describe(eng::TypeBuilder<PushPinObject>& t)
{
    t.Ref("rigidbody", &PushPinObject::rigidbody);
    t.Ref("colliderTrigger", &PushPinObject::colliderTrigger);
    t.Ref("collider", &PushPinObject::collider);
    t.Ref("collider2d", &PushPinObject::collider2d);
    t.Ref("meshRenderer", &PushPinObject::meshRenderer);
    // The default curve is a straight ramp, so progress equals the share of time gone: half way
    // through, the pin is half sunk.
    t.Field("animationPushIn", &PushPinObject::animationPushIn,
            eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    t.Field("pushType", &PushPinObject::pushType, PushType::Out);
    t.Field("isColored", &PushPinObject::isColored, false);
}

void PushPinObject::OnPointerDown(const eng::PointerEventData&)
{
    TryPush();
}

void PushPinObject::OnPointerEnter(const eng::PointerEventData&)
{
    // Enter comes only while a pointer is pressed: a finger sliding over the
    // board pushes every pin it crosses; a hovering mouse pushes nothing.
    TryPush();
}

// One press can arrive both as a down and as an enter; isPushed lets the first through and drops
// the second.
void PushPinObject::TryPush()
{
    if (!Game::Map::TapToStartGate::OverlayActive() && !isPushed) {
        Push();
    }
}

void PushPinObject::Push()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    if (pushType == PushType::In) {
        PushIn();
    } else {
        PushOut();
    }
}

// The fade goes through the renderer's property block rather than an own
// copy of the material, so the pins keep sharing one instanced draw.
eng::Color PushPinObject::LightColor() const
{
    if (const eng::MeshRenderer* r = meshRenderer.Get()) {
        // A colour set on this pin earlier wins over the shared material's, so a new fade starts
        // from what the pin shows now.
        if (const eng::MaterialPropertyBlock* block = r->propertyBlock();
            block != nullptr && block->Has("_LightColor")) {
            return block->GetColor("_LightColor");
        }
        if (const auto m = r->sharedMaterial()) {
            return m->GetColor("_LightColor");
        }
    }
    return eng::Color::White();
}

void PushPinObject::SetLightColor(const eng::Color& c)
{
    if (eng::MeshRenderer* r = meshRenderer.Get()) {
        // The current block is read first, so writing it back changes this one property and keeps
        // the others.
        r->GetPropertyBlock(m_colorBlock);
        m_colorBlock.SetColor("_LightColor", c);
        r->SetPropertyBlock(m_colorBlock);
    }
}

void PushPinObject::Switched()
{
    if (_tutorialStateSwitchListener) {
        _tutorialStateSwitchListener();
    }
}

// Checks isPushed itself, as a second routine would take the half-sunk position as its start and
// sink the pin too deep.
void PushPinObject::PushIn()
{
    if (isPushed) {
        return;
    }
    if (eng::Collider3D* trigger = colliderTrigger.Get()) {
        trigger->SetEnabled(false);
    }
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayIdleIncome();
    }
    StartRoutine(Co_PushIn());
    isPushed = true;
    Switched();
}

// Advances one physics step at a time, with the curve turning elapsed time into progress.
eng::Routine PushPinObject::Co_PushIn()
{
    const glm::vec3 start = transform().position();
    const glm::vec3 finish =
        start + glm::vec3(0.0f, 0.0f, kSinkDepth);  // into the board, away from the camera
    const eng::Color from = LightColor();
    float t = 0.0f;
    while (t < kSinkSeconds) {
        const float a = animationPushIn.Evaluate(t / kSinkSeconds);
        // The 2D collider goes off once progress passes kReleaseAt, without waiting for the pin to
        // reach its final depth.
        if (a > kReleaseAt) {
            if (eng::Collider2D* c = collider2d.Get()) {
                c->SetEnabled(false);
            }
        }
        // The clamp keeps a curve that overshoots, say to 1.2, from carrying the pin past finish.
        transform().SetPosition(start + (finish - start) * std::clamp(a, 0.0f, 1.0f));
        if (isColored) {
            SetLightColor(eng::Color::Lerp(from, colorEnd, a));
        }
        co_await eng::NextPhysicsStep();
        t += eng::Time::fixedDeltaTime;
    }
    // The loop ends without evaluating the curve at its end, so the final state is set outright,
    // whatever the last step or the curve gave.
    if (eng::Collider2D* c = collider2d.Get()) {
        c->SetEnabled(false);
    }
    transform().SetPosition(finish);
    if (isColored) {
        SetLightColor(colorEnd);
    }
}

// Hands the pin over to 3D physics: the 2D collider and touch trigger go off, the solid 3D
// collider goes on.
void PushPinObject::PushOut()
{
    if (eng::Rigidbody3D* body = rigidbody.Get()) {
        body->isKinematic = false;
        body->velocity = glm::vec3(0.0f, 0.0f, -kPopSpeed);  // towards the camera
        glm::vec3 axis(eng::Random::Range(-1.0f, 1.0f), eng::Random::Range(-1.0f, 1.0f),
                       eng::Random::Range(-1.0f, 1.0f));
        // A vector of almost no length cannot be normalised, so the z axis stands in for it.
        axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0.0f, 0.0f, 1.0f);
        // The spin constant is in radians and is converted to degrees here; pi would become 180.
        body->angularVelocity = axis * glm::degrees(kPopSpinRadians);
    }
    if (eng::Collider2D* c = collider2d.Get()) {
        c->SetEnabled(false);
    }
    if (eng::Collider3D* trigger = colliderTrigger.Get()) {
        trigger->SetEnabled(false);
    }
    if (eng::Collider3D* solid = collider.Get()) {
        solid->SetEnabled(true);
    }
    gameObject().SetLayer(LayersController::DefaultLayer);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayIdleIncome();
    }
    if (isColored) {
        StartRoutine(Co_PushOutColor());
    }
    StartRoutine(Co_DestroyLater());
    isPushed = true;
    Switched();
}

// The fade lasts one second, so t serves directly as the curve's input.
eng::Routine PushPinObject::Co_PushOutColor()
{
    const eng::Color from = LightColor();
    float t = 0.0f;
    while (t < 1.0f) {
        SetLightColor(eng::Color::Lerp(from, colorEnd, animationPushIn.Evaluate(t)));
        co_await eng::NextPhysicsStep();
        t += eng::Time::fixedDeltaTime;
    }
    SetLightColor(colorEnd);
}

eng::Routine PushPinObject::Co_DestroyLater()
{
    co_await eng::WaitSeconds(kPoppedLifeSeconds);
    gameObject().world().Destroy(&gameObject());
}

}  // namespace Game::Mechanisms
