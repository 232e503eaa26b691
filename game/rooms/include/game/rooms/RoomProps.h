#pragma once

#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}  // namespace eng

namespace Game::Rooms {

class RoomDecorVariant;

// Moves a prop of the room by itself: it swings about its local x axis from
// one side to the other (the first swing to the negative side), each swing
// eased in and out and lasting in proportion to the angle it covers, and/or
// it spins about `axis`, one full turn every `swingTime` seconds. Degrees.
class RoomPropMover : public eng::Component {
public:
    ENG_COMPONENT(RoomPropMover)

    void Update() override;
    void Swing();
    void Rotate();

    float swingAngle = 10.0f;
    float swingTime = 3.0f;
    bool isSwinging = false;
    bool isRotating = false;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float timer = 0.0f;
    float targetAngle = 0.0f;

private:
    float m_from = 0.0f;
    float m_to = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    float m_duration = 0.0f;
    float m_elapsed = -1.0f;
};

// A prop revealed for good once one of the decor looks it belongs to is
// bought: its view grows in (after its sparks when the purchase happens in
// front of the player), or, when it is part of the decor, just shows. The
// reveal is stored under "Prop_" + prop_id.
class RoomAnimatedProp : public eng::Component {
public:
    ENG_COMPONENT(RoomAnimatedProp)
    static constexpr float kGrowSeconds = 0.4f;
    static constexpr float kEffectDelaySeconds = 0.3f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsUnlocked() const { return isUnlocked; }
    // Stores 1 for true and 0 for false.
    void SetUnlocked(bool unlocked);
    void TryUnlock();
    void AnimateAppear(bool newUnlock);
    std::string StoreKey() const { return "Prop_" + prop_id; }

    std::string prop_id;
    bool partOfDecor = false;
    eng::Handle<eng::SceneObject> view;
    // Inactive until played; it plays by itself once active.
    eng::Handle<eng::SceneObject> effect;
    std::vector<eng::Handle<RoomDecorVariant>> decors;
    bool isUnlocked = false;

private:
    struct Subscription {
        eng::Handle<RoomDecorVariant> variant;
        std::uint64_t id = 0;
    };
    std::vector<Subscription> m_subscriptions;
    // Seconds into the grow (negative: its delay still runs); unset when no grow runs.
    float m_growTime = 0.0f;
    bool m_growing = false;
};

}  // namespace Game::Rooms
