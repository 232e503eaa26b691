/*
 * Moves the small props of a room: RoomPropMover swings or spins its object every frame, and
 * RoomAnimatedProp reveals a view once a decor variant is unlocked. The reveal is remembered in
 * the settings store, so Start either shows the prop at once or subscribes to the variants.
 * TryUnlock then saves the flag and starts a growth that Update carries out.
 */
#include "game/rooms/RoomProps.h"

#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomScene.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/store/SettingsStore.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Rooms {

namespace {

constexpr float kPi = 3.14159265f;

float InOutSine(float t)
{
    return -(std::cos(kPi * t) - 1.0f) * 0.5f;
}

// Overshoots a little past 1 and settles back.
float OutBack(float t)
{
    // The curve starts at 0, peaks at about 1.1 near t = 0.58 and ends at exactly 1.
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

// ------------------------------------------------------------------ mover

void RoomPropMover::Update()
{
    if (isSwinging) {
        Swing();
    }
    if (isRotating) {
        Rotate();
    }
}

void RoomPropMover::Swing()
{
    if (swingAngle <= 0.0f) {
        return;
    }
    timer -= eng::Time::deltaTime;
    if (timer <= 0.0f) {
        const glm::vec3 angles = glm::degrees(glm::eulerAngles(transform().localRotation()));
        // Euler angles may come back negative, so the pitch is brought to 0..360 first, the range
        // ConvertAngle turns into a signed angle.
        float pitch = angles.x < 0.0f ? angles.x + 360.0f : angles.x;
        pitch = ConvertAngle(pitch);
        targetAngle = (targetAngle < 0.0f ? swingAngle : -swingAngle) * eng::Random::Range(0.8f, 1.0f);
        // The time follows the distance, so the pace stays similar. With swingAngle 14 and
        // swingTime 2.4, a sweep from -14 to 14 takes at most 2.4 seconds and one from 0 to 14 at
        // most 1.2.
        m_duration = std::abs(pitch - targetAngle) / (2.0f * swingAngle) *
                     (eng::Random::Range(0.8f, 1.0f) * swingTime);
        timer = m_duration;
        m_from = pitch;
        m_to = targetAngle;
        m_yaw = angles.y;
        m_roll = angles.z;
        m_elapsed = 0.0f;
    }
    if (m_elapsed < 0.0f) {
        return;
    }
    m_elapsed += eng::Time::deltaTime;
    const float t = m_duration > 0.0f ? std::min(m_elapsed / m_duration, 1.0f) : 1.0f;
    const float pitch = m_from + (m_to - m_from) * InOutSine(t);
    transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(pitch, m_yaw, m_roll))));
    if (t >= 1.0f) {
        // A negative elapsed time marks that no swing is running; the pose then holds until the
        // timer starts the next one.
        m_elapsed = -1.0f;
    }
}

void RoomPropMover::Rotate()
{
    if (swingTime <= 0.0f || glm::length(axis) <= 0.0f) {
        return;
    }
    // Here swingTime is the seconds for one full turn: 8 gives 45 degrees per second. The guard
    // above also keeps a zero axis out of normalize.
    const float degrees = 360.0f / swingTime * eng::Time::deltaTime;
    transform().SetLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

// ------------------------------------------------------------------ animated prop

void RoomAnimatedProp::Start()
{
    isUnlocked = eng::SettingsStore::Main().GetInt(StoreKey(), 0) > 0;
    if (isUnlocked) {
        AnimateAppear(false);
        return;
    }
    // The callbacks hold a handle rather than this, so one that arrives after the prop is gone
    // does nothing.
    eng::Handle<RoomAnimatedProp> self = this;
    for (const auto& handle : decors) {
        if (RoomDecorVariant* variant = handle.Get()) {
            const std::uint64_t id = variant->OnUnlock().Subscribe([self] {
                if (RoomAnimatedProp* prop = self.Get()) {
                    prop->TryUnlock();
                }
            });
            m_subscriptions.push_back({handle, id});
        }
    }
}

void RoomAnimatedProp::OnDestroy()
{
    for (const Subscription& subscription : m_subscriptions) {
        if (RoomDecorVariant* variant = subscription.variant.Get()) {
            variant->OnUnlock().Unsubscribe(subscription.id);
        }
    }
    m_subscriptions.clear();
}

void RoomAnimatedProp::SetUnlocked(bool unlocked)
{
    isUnlocked = unlocked;
    eng::SettingsStore::Main().SetInt(StoreKey(), unlocked ? 1 : 0);
}

void RoomAnimatedProp::TryUnlock()
{
    // Several variants can report an unlock, but only the first one saves the flag and plays the
    // growth.
    if (isUnlocked) {
        if (eng::SceneObject* v = view.Get()) {
            v->SetActive(true);
        }
        return;
    }
    SetUnlocked(true);
    AnimateAppear(true);
}

void RoomAnimatedProp::AnimateAppear(bool newUnlock)
{
    eng::SceneObject* v = view.Get();
    if (v == nullptr) {
        return;
    }
    v->SetActive(true);
    if (partOfDecor) {
        return;
    }
    eng::SceneObject* sparks = newUnlock ? effect.Get() : nullptr;
    if (sparks != nullptr) {
        sparks->SetActive(true);
    }
    v->transform().SetLocalScale(glm::vec3(0.0f));
    // A negative start time delays the growth: Update clamps t to 0 until it has passed, so the
    // view stays at zero scale while the sparks play.
    m_growTime = sparks != nullptr ? -kEffectDelaySeconds : 0.0f;
    m_growing = true;
}

void RoomAnimatedProp::Update()
{
    if (!m_growing) {
        return;
    }
    eng::SceneObject* v = view.Get();
    if (v == nullptr) {
        m_growing = false;
        return;
    }
    m_growTime += eng::Time::deltaTime;
    const float t = std::clamp(m_growTime / kGrowSeconds, 0.0f, 1.0f);
    v->transform().SetLocalScale(glm::vec3(OutBack(t)));
    if (t >= 1.0f) {
        m_growing = false;
    }
}

}  // namespace Game::Rooms
