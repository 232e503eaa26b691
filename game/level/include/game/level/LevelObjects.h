#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/FieldCodec.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace eng {
class Collider2D;
class SceneObject;
}  // namespace eng

namespace Game::Map {

// Counts a chest key collected in a level; implemented by the chest feature's
// record (found through the data module's ChestKeysData record).
class IChestKeyCollector {
public:
    virtual ~IChestKeyCollector() = default;
    // One more key for the level being played: where on the screen (pixels)
    // the HUD slot it fills is, or nothing when there is no HUD to fly to.
    virtual std::optional<glm::vec3> CollectKey() = 0;
};

// A chest-key spot in a level. The map set-up keeps at most one of a level's
// keys (or puts a puzzle piece, the catalogue's "PuzzlePiece", in a key's
// place). The kept key turns about the up axis; the first active ball that
// touches it (trigger or collision) collects it once: the key sound plays,
// the key counts at once and flies to its HUD slot, shrinking, over
// kFlightSeconds, then hides. Main thread only.
class ChestKeyObject : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(ChestKeyObject)
    static void Describe(eng::TypeBuilder<ChestKeyObject>& t)
    {
        t.Ref("particles", &ChestKeyObject::particles);
    }
    static constexpr float kSpeedRotation = 90.0f;  // degrees per second
    static constexpr float kFlightSeconds = 1.9f;

    // Hides the key's particle object (when it has one) and the key itself.
    void DisableAll();

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    // Collects the key when `other` is on the active-ball layer and the key
    // is not used up yet.
    void OnEnter2D(const eng::SceneObject& other);

    eng::Handle<eng::SceneObject> particles;
    bool usedUp = false;
    // Who counts the key; the data module's chest-keys record when unset
    // (tests set one).
    IChestKeyCollector* collector = nullptr;

private:
    void Fly(float elapsed);

    glm::vec3 m_scale{1.0f};
    glm::vec3 m_flightStart{0.0f};
    std::optional<glm::vec3> m_flightTarget;  // screen pixels
    float m_flightTime = -1.0f;               // < 0: not flying
};

// On a level's root: declares the level failed once any of its conditions
// holds (a condition holds when all its elements hold), tested once a second
// of game time. The elements name their objects by position in `Targets`,
// so every reference of the component sits in one list the reader resolves.
class LevelFailedAdditionalConditions : public eng::Component {
public:
    enum class ConditionElementType : std::int32_t {
        ObjectDisabled = 0,
        ObjectEnabled = 1,
        ObjectDestroyed = 2,
        ObjectExists = 3,
        TriggerHasObject = 4,
        TriggerHasNoObject = 5,
        AllChildrenObjectsDisabled = 6,
        AtLeastOneChildrenEnabled = 7,
    };
    struct ConditionElement {
        ConditionElementType Type = ConditionElementType::ObjectDisabled;
        // Position in Targets; -1: none (such an object does not exist).
        std::int32_t TargetObject = -1;
        eng::LayerMask Layers = eng::kAllLayers;
        static void Describe(eng::StructBuilder<ConditionElement>& s);
    };
    struct Condition {
        std::vector<ConditionElement> Elements;
        static void Describe(eng::StructBuilder<Condition>& s);
    };

    ENG_COMPONENT(LevelFailedAdditionalConditions)
    static void Describe(eng::TypeBuilder<LevelFailedAdditionalConditions>& t);

    std::vector<eng::Handle<eng::SceneObject>> Targets;
    std::vector<Condition> Conditions;
    bool IsLevelFailed = false;
    float cooldown = 1.0f;
    // Raised once, when a condition first holds.
    eng::Signal<> OnLevelFailed;

    void Update() override;
    // The tests themselves (for the level's checks and tests).
    bool ConditionHolds(const Condition& condition);
    bool ElementHolds(const ConditionElement& element);

private:
    eng::SceneObject* Target(const ConditionElement& element) const;
    eng::Collider2D* TargetCollider(const ConditionElement& element);
    std::vector<eng::Handle<eng::Collider2D>> m_colliders;  // per target, found on first use
    std::vector<eng::Collider2D*> m_candidates;
};

}  // namespace Game::Map
