/*
 * Lets the player pull a pin out by a tap or by a slide along its axis. Pointer events are turned
 * into world points and passed to PointerDown, MoveKey, PointerUp or Click, which move the pin and
 * decide whether it launches. StartAnimateMovePin then flies it away, and OnObjectMove handles
 * sound, latches and analytics. isTouch marks a held pin, isMoveAfterPointerUp a gesture that may
 * still be a tap, m_isCanMove a granted launch and m_isMove a flight under way. Update draws an
 * idle pin back to its rest position.
 */
#include "game/mechanisms/pins/PinObject.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LevelTriggerReachedEvent.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/level/LevelCameraView.h"
#include "game/level/TapToStartGate.h"

#include "eng/app/TransformTweens.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerEventData.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Game::Mechanisms {

namespace {

// std::clamp lets NaN through, so non-finite config values are replaced first. With a range of 0
// to 1000 and fallback 2, NaN gives 2 and 5000 gives 1000.
float Sane(float value, float fallback, float low, float high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

void PinObject::Describe(eng::TypeBuilder<PinObject>& t)
{
    t.Ref("pinModelContainer", &PinObject::pinModelContainer);
    t.Ref("latchesHolder", &PinObject::latchesHolder);
    t.Ref("pinOffset", &PinObject::pinOffset);
    t.Ref("touchCollider", &PinObject::touchCollider);
    t.Field("latchesIsRemovable", &PinObject::latchesIsRemovable, false);
    t.Field("isStartPin", &PinObject::isStartPin, false);
    t.Field("SendPinReachedEvent", &PinObject::SendPinReachedEvent, false);
    t.Field("StageIdForAnalytics", &PinObject::StageIdForAnalytics, 0);
}

float PinObject::MinSlideDistWorld()
{
    return Sane(Game::Config::LumenoConfig::Current().minSlideDistWorld, 2.0f, 0.0f, 1000.0f);
}

float PinObject::MaxTapErrorFromSpeed0()
{
    return Sane(Game::Config::LumenoConfig::Current().maxTapErrorFromSpeed0, 0.02f, 0.0f, 1.0f);
}

float PinObject::MaxTapErrorFromSpeed1()
{
    return Sane(Game::Config::LumenoConfig::Current().maxTapErrorFromSpeed1, 0.1f, 0.0f, 1.0f);
}

void PinObject::Start()
{
    isMoveAfterPointerUp = false;
    m_isCanMove = false;
    m_isMove = false;
    // Rest is kept in the parent's space, so it follows a parent that moves.
    originalLocalPosition = transform().localPosition();
    if (eng::SceneObject* latches = latchesHolder.Get()) {
        // The latches become siblings of the pin, so dragging the pin does not carry them along.
        latches->transform().SetParent(transform().parent(), true);
    }
}

bool PinObject::GateOpen() const
{
    return Game::Map::TapToStartGate::PinMayBeTouched(gameObject());
}

glm::vec3 PinObject::RestPosition() const
{
    const eng::Transform* parent = transform().parent();
    return parent != nullptr ? parent->TransformPoint(originalLocalPosition) : originalLocalPosition;
}

// Slides the pin along its own y axis to the point nearest q and returns the signed distance from
// rest. For an upright, unscaled pin resting at the origin, q = (0.5, 1.5) puts it at (0, 1.5) and
// returns 1.5; q = (0, -1) leaves it at rest and returns -1.
float PinObject::SetPinPosition(const glm::vec3& q)
{
    eng::Transform& t = transform();
    const glm::vec3 local = t.InverseTransformPoint(glm::vec3(q.x, q.y, 0.0f));
    // Dropping local x and z is what keeps the pin on its axis, however far sideways the finger
    // goes.
    t.SetPosition(t.TransformPoint(glm::vec3(0.0f, local.y, 0.0f)));
    const glm::vec3 rest = RestPosition();
    const glm::vec3 moved = t.position() - rest;
    const float d = glm::length(moved);
    // Too short a move has no usable direction, and dividing by d would fail at zero.
    if (d <= 1e-6f) {
        return 0.0f;
    }
    const glm::vec3 up = glm::normalize(t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
    // Rounding can push the dot product slightly past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(moved / d, up), -1.0f, 1.0f);
    // More than one degree off the up axis means the pin was pushed backwards, so it returns to
    // rest and the distance comes back negative, which cannot pass the slide threshold.
    if (glm::degrees(std::acos(cosine)) > 1.0f) {
        t.SetPosition(rest);
        return -d;
    }
    return d;
}

// The tolerance grows with the camera's vertical speed, since a tap is harder to hold steady while
// the view scrolls. With errors 0.02 and 0.1, speed 0 gives 0.02, speed 1 gives 0.1 and speed 2
// gives 0.18; it is not capped at the second value.
float PinObject::GetMaxTapError(float cameraY) const
{
    // A frame of no game time (paused) gives no speed rather than a division by zero.
    const float dt = eng::Time::deltaTime;
    const float speed = dt > 0.0f ? std::abs(cameraPosLastY - cameraY) / dt : 0.0f;
    const float e0 = MaxTapErrorFromSpeed0();
    const float e1 = MaxTapErrorFromSpeed1();
    return e0 + (e1 - e0) * speed;
}

// Travel is a share of the view's width, so a tolerance of 0.02 at 1000 pixels allows 20.
float PinObject::FingerTravel(const glm::vec2& screen) const
{
    return glm::length((screen - positionPointerDownScreen) / Game::Map::LevelCameraView::PixelWidth());
}

void PinObject::PointerDown(const glm::vec3& world, const glm::vec2& screen)
{
    if (!GateOpen()) {
        isTouch = false;
        return;
    }
    isMoveAfterPointerUp = true;
    isTouch = true;
    positionPointerDownScreen = screen;
    const glm::vec3 p = transform().position();
    // Remembers where on the pin it was grabbed, so the first drag step does not make it jump to
    // the finger.
    positionOffset = glm::vec2(p.x - world.x, p.y - world.y);
    cameraPosLastY = Game::Map::LevelCameraView::Position().y;
}

void PinObject::MoveKey(const glm::vec3& world, const glm::vec2& screen)
{
    if (!GateOpen() || !isTouch || m_isMove) {
        return;
    }
    const float a = SetPinPosition(world + glm::vec3(positionOffset, 0.0f));
    const float cameraY = Game::Map::LevelCameraView::Position().y;
    const float tolerance = GetMaxTapError(cameraY);
    // A long enough slide launches the pin during the drag, without waiting for release.
    if (a > MinSlideDistWorld()) {
        m_isCanMove = true;
    }
    // Once the finger has strayed too far the gesture stops counting as a tap, even if it comes
    // back to where it began.
    if (FingerTravel(screen) > tolerance) {
        isMoveAfterPointerUp = false;
    }
    cameraPosLastY = cameraY;
    if (m_isCanMove && !m_isMove) {
        StartAnimateMovePin();
    }
}

void PinObject::PointerUp(const glm::vec3& world, const glm::vec2& screen)
{
    if (!GateOpen() || !isTouch) {
        return;
    }
    isTouch = false;
    if (m_isMove) {
        return;
    }
    const float a = SetPinPosition(world);
    const float tolerance = GetMaxTapError(Game::Map::LevelCameraView::Position().y);
    if ((FingerTravel(screen) < tolerance && isMoveAfterPointerUp) || a > MinSlideDistWorld()) {
        m_isCanMove = true;
    } else if (!m_isCanMove) {
        return;
    }
    if (!m_isMove) {
        StartAnimateMovePin();
    }
}

// While a drag holds the pin, the click is dropped and the drag's own release decides.
void PinObject::Click(const glm::vec3& world, const glm::vec2& screen)
{
    if (isTouch) {
        return;
    }
    PointerDown(world, screen);
    PointerUp(world, screen);
    if (!m_isMove) {
        StartAnimateMovePin();
    }
}

// Plays a tap at the pin's own position with no finger travel, then launches the pin itself if
// that tap did not.
void PinObject::Activate()
{
    const glm::vec3 p = transform().position();
    PointerDown(p, glm::vec2(0.0f));
    PointerUp(p, glm::vec2(0.0f));
    if (!m_isMove) {
        StartAnimateMovePin();
    }
}

void PinObject::Init()
{
    if (eng::Collider3D* touch = touchCollider.Get()) {
        touch->SetEnabled(false);
    }
    eng::SceneObject* offset = pinOffset.Get();
    if (offset == nullptr) {
        return;
    }
    for (eng::MeshRenderer* renderer : offset->GetComponentsInChildren<eng::MeshRenderer>()) {
        for (const auto& material : renderer->materials()) {
            if (!material) {
                continue;
            }
            const eng::Color c = material->GetColor("_LightColor");
            const float g = (c.r + c.g + c.b) / 3.0f;
            // Grey is the mean of the channels, so (0.9, 0.6, 0.3) turns into 0.6 throughout.
            material->SetColor("_LightColor", eng::Color(g, g, g, c.a));
        }
    }
}

void PinObject::SetPinModel(const eng::SceneObject& pinTemplate)
{
    if (eng::SceneObject* old = pinModelInstance.Get()) {
        old->world().Destroy(old);
        pinModelInstance.Reset();
    }
    if (eng::SceneObject* container = pinModelContainer.Get()) {
        pinModelInstance = eng::Handle<eng::SceneObject>(
            &gameObject().world().Instantiate(pinTemplate, &container->transform()));
    }
}

void PinObject::Update()
{
    if (isTouch || isMoveAfterPointerUp || m_isMove) {
        return;
    }
    eng::Transform& t = transform();
    const glm::vec3 p = t.position();
    // Covers a share of the remaining way, so the return slows as it nears rest. A 0.02 second
    // frame covers a fifth; from 0.1 seconds up the clamp makes it land exactly instead of
    // overshooting.
    const float k = std::clamp(eng::Time::deltaTime * 10.0f, 0.0f, 1.0f);
    t.SetPosition(p + (RestPosition() - p) * k);
}

void PinObject::StartAnimateMovePin()
{
    // Set before anything else, as the callers test it to avoid starting a second flight.
    m_isMove = true;
    for (eng::Collider3D* c : gameObject().GetComponents<eng::Collider3D>()) {
        c->SetEnabled(false);
    }
    // Reaches direct children only; colliders deeper down keep their state.
    for (eng::Transform* child : transform().children()) {
        for (eng::Collider3D* c : child->gameObject().GetComponents<eng::Collider3D>()) {
            c->SetEnabled(false);
        }
    }
    eng::Transform& t = transform();
    const glm::vec3 up = glm::normalize(t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
    eng::TweenManager& tweens = eng::TweenManager::Main();
    const eng::Handle<eng::SceneObject> self(&gameObject());
    m_flight = tweens.CreateSequence();
    m_flight
        .Append(
            eng::DoMove(t, t.position() + kFlightDistance * up, kFlightSeconds).SetEase(eng::Ease::InCirc))
        .Append(eng::DoScale(t, 1.0f, kRescaleSeconds))
        .AppendCallback([self] {
            // The pin is deactivated and not destroyed, and the handle is checked in case the
            // object has gone by then.
            if (eng::SceneObject* o = self.Get()) {
                o->SetActive(false);
            }
        });
    m_flight.SetLink(gameObject().Id());
    OnObjectMove();
    Core::Vibration::VibrationModule::VibrateTime(9);
}

void PinObject::OnObjectMove()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayPullPinSound();
    }
    eng::SceneObject* latches = latchesHolder.Get();
    if (latches != nullptr && latches->activeInHierarchy()) {
        // Works on a copy of the list, because reparenting below changes the holder's children.
        const std::vector<eng::Transform*> children = latches->transform().children();
        if (latchesIsRemovable) {
            for (eng::Transform* latch : children) {
                eng::DoScale(*latch, 0.0f, kLatchShrinkSeconds).SetLink(latch->gameObject().Id());
            }
        } else {
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                (*it)->SetParent(transform().parent(), true);
            }
        }
    }
    if (SendPinReachedEvent) {
        // Cleared before sending, so the event is tried once even if tracking throws.
        SendPinReachedEvent = false;
        try {
            Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
                Game::Analytics::LevelTriggerReachedEvent("level_pin_reached", StageIdForAnalytics));
        } catch (const std::exception& failure) {
            eng::LogError("Analytics",
                          eng::Str("Pin stage ", StageIdForAnalytics, " not reported: ", failure.what()));
        }
    }
}

namespace {

// Returns false when the screen position gives no point on the plane; the handlers below then
// ignore the event.
bool WorldPoint(const eng::PointerEventData& data, glm::vec3& world)
{
    return Game::Map::LevelCameraView::ScreenToPlane(data.position, world);
}

}  // namespace

void PinObject::OnBeginDrag(const eng::PointerEventData& data)
{
    glm::vec3 w;
    if (WorldPoint(data, w)) {
        PointerDown(w, data.position);
    }
}

void PinObject::OnDrag(const eng::PointerEventData& data)
{
    glm::vec3 w;
    if (WorldPoint(data, w)) {
        MoveKey(w, data.position);
    }
}

void PinObject::OnEndDrag(const eng::PointerEventData& data)
{
    glm::vec3 w;
    if (WorldPoint(data, w)) {
        PointerUp(w, data.position);
    }
}

void PinObject::OnPointerClick(const eng::PointerEventData& data)
{
    glm::vec3 w;
    if (WorldPoint(data, w)) {
        Click(w, data.position);
    }
}

}  // namespace Game::Mechanisms
