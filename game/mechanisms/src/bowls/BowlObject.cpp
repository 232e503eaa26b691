/*
 * Swings a pair of bowl doors open and shut in response to a button. Press and Release only change
 * isOpen; FixedUpdate eases openAngle towards the matching angle and turns both doors by it in
 * opposite directions. Init takes the button out of use through GreyForButtonControl.
 */
#include "game/mechanisms/bowls/BowlObject.h"

#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"

#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Game::Map {

void BowlObject::Describe(eng::TypeBuilder<BowlObject>& t)
{
    t.Ref("leftDoor", &BowlObject::leftDoor);
    t.Ref("rightDoor", &BowlObject::rightDoor);
    t.Ref("touchCollider", &BowlObject::touchCollider);
    t.RefList("renderers", &BowlObject::renderers);
    t.Field("isToggleable", &BowlObject::isToggleable, false);
    t.Field("isOpenStart", &BowlObject::isOpenStart, false);
}

// Moves current towards target like a damped spring, without overshoot. velocity carries the
// motion between calls, so the caller must keep it and pass the same variable each time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance the spring sees, which bounds the speed when the target is far away.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = goal + (change + temp) * exp;
    // True when the step has passed the target from either side: going from 0 to 90, an output of
    // 91 is pulled back to 90 and the velocity becomes 0.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

void GreyForButtonControl(eng::Component& owner, eng::Collider3D* touchCollider,
                          const std::vector<eng::Handle<eng::MeshRenderer>>& renderers)
{
    if (touchCollider != nullptr) {
        touchCollider->SetEnabled(false);
    }
    for (eng::Component* c : owner.gameObject().GetComponentsInChildren<eng::Component>()) {
        // Matched by type name as text, so renaming that component would silently end the match.
        if (std::strcmp(c->TypeName(), "AnimatedMaterial") == 0) {
            owner.gameObject().world().Destroy(c);
        }
    }
    for (const auto& h : renderers) {
        if (eng::MeshRenderer* r = h.Get()) {
            for (const auto& material : r->materials()) {
                if (material) {
                    const eng::Color c = material->GetColor("_LightColor");
                    // A plain average of the channels: (0.9, 0.3, 0.3) becomes 0.5 in all three.
                    // Alpha is kept, and a second pass changes nothing.
                    const float g = (c.r + c.g + c.b) / 3.0f;
                    material->SetColor("_LightColor", eng::Color(g, g, g, c.a));
                }
            }
        }
    }
}

void BowlObject::Start()
{
    if (isOpenStart) {
        isOpen = true;
    }
}

void BowlObject::Press()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(true);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayBowlOpenSound(0.25f);
    }
    // A toggleable bowl flips here and ignores the release; any other stays open only until
    // Release.
    isOpen = isToggleable ? !isOpen : true;
}

void BowlObject::Release()
{
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(false);
    if (!isToggleable) {
        isOpen = false;
    }
}

void BowlObject::Activate()
{
    Press();
    Release();
}

void BowlObject::Init()
{
    GreyForButtonControl(*this, touchCollider.Get(), renderers);
}

void BowlObject::FixedUpdate()
{
    eng::Rigidbody2D* left = leftDoor.Get();
    eng::Rigidbody2D* right = rightDoor.Get();
    // Infinity marks a rest angle not yet read. It comes from the left door and serves both, so
    // nothing moves until that door has been available once.
    if (std::isinf(defaultRotation) && left != nullptr) {
        defaultRotation = left->rotation();
    }
    if (std::isinf(defaultRotation)) {
        return;
    }
    openAngle = SmoothDamp(openAngle, isOpen ? kOpenDegrees : 0.0f, openAngleVelocity, kSmoothTime,
                           kMaxDegreesPerSecond, eng::Time::fixedDeltaTime);
    // The doors mirror each other: with a rest angle of 0 and openAngle 30, the left goes to -30
    // and the right to 30.
    if (left != nullptr) {
        left->MoveRotation(defaultRotation - openAngle);
    }
    if (right != nullptr) {
        right->MoveRotation(defaultRotation + openAngle);
    }
}

}  // namespace Game::Map
