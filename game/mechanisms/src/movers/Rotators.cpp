/*
 * Turns level objects when the player presses them or when Activate is called. TurningRotator
 * supplies the shared press and release handling for rotators that pause the camera while held; a
 * press sets a target angle and a timer, and FixedUpdate carries the bodies there. Obj_Switcher
 * instead tweens its root between two fixed angles and leaves the camera alone. Init on these
 * mechanisms switches off the touch collider, and on two of them also greys the materials.
 */
#include "game/mechanisms/movers/Rotators.h"

#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/AngleMath.h"

#include "eng/core/Time.h"
#include "eng/physics/Collider3D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string_view>

namespace Game::Mechanisms {

namespace {

constexpr std::string_view kInstanceSuffix = " (Instance)";

// A pause sent here lasts until TurningRotator::Release sends the matching false.
void SendPress(bool pauseCamera)
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    if (pauseCamera) {
        Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(true);
    }
}

void GreyLightColor(eng::Material& material)
{
    const eng::Color c = material.GetColor("_LightColor");
    const float g = (c.r + c.g + c.b) / 3.0f;
    material.SetColor("_LightColor", eng::Color(g, g, g, c.a));
}

// Turns "Pipe (Instance)" into "Pipe". The result points into the caller's text, so it must not
// outlive it.
std::string_view WithoutInstanceSuffix(std::string_view name)
{
    if (name.size() >= kInstanceSuffix.size() && name.ends_with(kInstanceSuffix)) {
        name.remove_suffix(kInstanceSuffix.size());
    }
    return name;
}

// The object whose children a mechanism greys: its parent, or itself at the root.
eng::SceneObject& GreyingRoot(const eng::Component& c)
{
    eng::Transform* parent = c.transform().parent();
    return parent != nullptr ? parent->gameObject() : c.gameObject();
}

void SwitchOff(const eng::Handle<eng::Collider3D>& touch)
{
    if (eng::Collider3D* t = touch.Get()) {
        t->SetEnabled(false);
    }
}

// One tick of a turn: the timer run down and the fraction done.
float AdvanceTurn(float& turnTimer, float totalTurnTime)
{
    // Stopping at 0 makes the last fraction exactly 1, so a turn ends on its target. With a total
    // of 1 s and ticks of 0.02 s, 25 ticks give 0.5; a total of 0 finishes in one tick.
    turnTimer = std::max(0.0f, turnTimer - eng::Time::fixedDeltaTime);
    return totalTurnTime > 0.0f ? 1.0f - turnTimer / totalTurnTime : 1.0f;
}

}  // namespace

// --- TurningRotator ----------------------------------------------------------

void TurningRotator::Release()
{
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(false);
}

// Press and release together, so the camera pause is lifted at once.
void TurningRotator::Activate()
{
    Press();
    Release();
}

void TurningRotator::OnPointerDown(const eng::PointerEventData&)
{
    Press();
}

void TurningRotator::OnPointerUp(const eng::PointerEventData&)
{
    Release();
}

// --- TubeRotatingObject ------------------------------------------------------

void TubeRotatingObject::Describe(eng::TypeBuilder<TubeRotatingObject>& t)
{
    t.Ref("body", &TubeRotatingObject::body);
    t.Ref("touchCollider", &TubeRotatingObject::touchCollider);
    t.Field("materialName", &TubeRotatingObject::materialName, std::string());
    t.Field("turnTime", &TubeRotatingObject::turnTime, 1.0f).Min(0.0);
    t.Field("stepAngle", &TubeRotatingObject::stepAngle, 90.0f);
    t.Field("isSwitcherMode", &TubeRotatingObject::isSwitcherMode, false);
}

void TubeRotatingObject::Start()
{
    if (eng::Rigidbody2D* b = body.Get()) {
        startAngle = currentAngle = targetAngle = b->transform().eulerAngles().z;
    }
}

void TubeRotatingObject::Press()
{
    SendPress(true);
    if (isSwitcherMode) {
        turnTimer = totalTurnTime = turnTime;
        if (eng::Rigidbody2D* b = body.Get()) {
            // A press is accepted in mid-turn here, so the new turn has to start from the angle
            // the body has now reached.
            currentAngle = b->transform().eulerAngles().z;
        }
        // From a start of 0 with a step of 90, presses aim at 90, 0, 90 and so on.
        targetAngle = isTurned ? startAngle : startAngle + stepAngle;
        isTurned = !isTurned;
        isActive = true;
        return;
    }
    // Without switcher mode a press during a turn adds no step, though its input and camera events
    // have already gone out.
    if (isActive) {
        return;
    }
    isActive = true;
    turnTimer = totalTurnTime = turnTime;
    targetAngle = currentAngle + stepAngle;
}

void TubeRotatingObject::Init()
{
    SwitchOff(touchCollider);
    for (eng::MeshRenderer* renderer : GreyingRoot(*this).GetComponentsInChildren<eng::MeshRenderer>()) {
        for (const auto& material : renderer->materials()) {
            // Compared without the suffix, so materialName matches a material and its instances
            // alike.
            if (material && WithoutInstanceSuffix(material->name()) == materialName) {
                GreyLightColor(*material);
            }
        }
    }
}

void TubeRotatingObject::FixedUpdate()
{
    if (!isActive) {
        return;
    }
    const float done = AdvanceTurn(turnTimer, totalTurnTime);
    if (eng::Rigidbody2D* b = body.Get()) {
        b->MoveRotation(AngleMath::LerpAngle(currentAngle, targetAngle, done));
    }
    if (turnTimer <= 0.0f) {
        isActive = false;
        // currentAngle stays fixed during the turn as the start of the blend; it moves on here,
        // ready for the next step.
        currentAngle = targetAngle;
    }
}

// --- MultipleObjectRotator ---------------------------------------------------

void MultipleObjectRotator::Describe(eng::TypeBuilder<MultipleObjectRotator>& t)
{
    t.RefList("bodies", &MultipleObjectRotator::bodies);
    t.Ref("touchCollider", &MultipleObjectRotator::touchCollider);
    t.Field("turnTime", &MultipleObjectRotator::turnTime, 1.0f).Min(0.0);
    t.Field("stepAngle", &MultipleObjectRotator::stepAngle, 90.0f);
    t.Field("isSwitcherMode", &MultipleObjectRotator::isSwitcherMode, false);
}

void MultipleObjectRotator::Start()
{
    startAngle = currentAngle = targetAngle = 0.0f;
    startRotations.clear();
    startPositions.clear();
    // A missing body still gets an entry, which keeps both lists in line with the indices of
    // bodies.
    for (const auto& h : bodies) {
        eng::Rigidbody2D* b = h.Get();
        startRotations.push_back(b != nullptr ? b->rotation() : 0.0f);
        const glm::vec2 p = b != nullptr ? b->position() : glm::vec2(0.0f);
        startPositions.emplace_back(p.x, p.y, 0.0f);
    }
}

void MultipleObjectRotator::Press()
{
    SendPress(true);
    turnTimer = totalTurnTime = turnTime;
    if (isSwitcherMode) {
        targetAngle = isTurned ? 0.0f : stepAngle;
        isTurned = !isTurned;
    } else {
        // Presses in mid-turn add up: two quick ones with a step of 90 put the target at 180, and
        // the timer starts afresh.
        targetAngle += stepAngle;
    }
    isActive = true;
}

void MultipleObjectRotator::Init()
{
    SwitchOff(touchCollider);
}

void MultipleObjectRotator::FixedUpdate()
{
    if (!isActive) {
        return;
    }
    const float done = AdvanceTurn(turnTimer, totalTurnTime);
    // The result feeds back in as the next start, so a tick covers its fraction of the gap still
    // left. In four ticks with fractions 0.25, 0.5, 0.75 and 1, a gap of 90 shrinks to 67.5,
    // 33.75, about 8.4 and 0.
    currentAngle = AngleMath::LerpAngle(currentAngle, targetAngle, done);
    const glm::vec3 p = transform().position();
    const glm::quat turn = AngleMath::AboutZ(currentAngle);
    for (std::size_t i = 0; i < bodies.size() && i < startRotations.size(); ++i) {
        eng::Rigidbody2D* b = bodies[i].Get();
        if (b == nullptr) {
            continue;
        }
        b->MoveRotation(currentAngle + startRotations[i]);
        // Worked out from the start positions, so rounding does not build up over many turns. With
        // the pivot at (0, 0), a body that began at (1, 0) is at (0, 1) after 90 degrees.
        const glm::vec3 offset = turn * (startPositions[i] - p);
        b->MovePosition({p.x + offset.x, p.y + offset.y});
    }
    transform().SetRotation(turn);
    if (turnTimer <= 0.0f) {
        isActive = false;
        currentAngle = targetAngle;
    }
}

// --- Obj_Switcher --------------------------------------------------------------

void Obj_Switcher::Describe(eng::TypeBuilder<Obj_Switcher>& t)
{
    t.Ref("rootTransofrm", &Obj_Switcher::rootTransofrm);
    t.Ref("touchCollider", &Obj_Switcher::touchCollider);
    t.Field("speedRotate", &Obj_Switcher::speedRotate, 1.0f).Min(0.0);
    t.Field("maxRotateLeft", &Obj_Switcher::maxRotateLeft, 40.0f);
    t.Field("maxRotateRight", &Obj_Switcher::maxRotateRight, -40.0f);
    t.Field("bLeftRotate", &Obj_Switcher::bLeftRotate, false);
}

void Obj_Switcher::Press()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    eng::SceneObject* root = rootTransofrm.Get();
    if (root == nullptr) {
        return;
    }
    const glm::vec3 e = root->transform().eulerAngles();
    // Flipped before the angle is chosen, so with the default false the first press goes to
    // maxRotateLeft.
    bLeftRotate = !bLeftRotate;
    const float z = bLeftRotate ? maxRotateLeft : maxRotateRight;
    const glm::quat target = AngleMath::FromEuler({e.x, e.y, z});
    eng::Transform* t = &root->transform();
    // The earlier tween has to end first, or two would write the same rotation.
    m_tween.Kill();
    // Starts from the rotation at hand, so a press in mid-swing turns back from there. The lambdas
    // hold a bare Transform pointer, which is why the tween is linked to the root's id.
    m_tween = eng::TweenManager::Main()
                  .To([t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); }, target,
                      eng::Time::timeScale * speedRotate)
                  .SetLink(root->Id());
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlaySwitcherSound();
    }
}

// No release is needed, as Press does not pause the camera.
void Obj_Switcher::Activate()
{
    Press();
}

void Obj_Switcher::Init()
{
    SwitchOff(touchCollider);
    // Greys the materials whatever their name, unlike TubeRotatingObject, which picks them by
    // materialName.
    for (eng::MeshRenderer* renderer : GreyingRoot(*this).GetComponentsInChildren<eng::MeshRenderer>()) {
        for (const auto& material : renderer->materials()) {
            if (material) {
                GreyLightColor(*material);
            }
        }
    }
}

void Obj_Switcher::OnPointerDown(const eng::PointerEventData&)
{
    Press();
}

}  // namespace Game::Mechanisms
