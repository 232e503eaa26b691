#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/LayerMask.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/FieldCodec.h"

#include <cstdint>
#include <vector>

namespace eng {
class Collider2D;
class SceneObject;
}  // namespace eng

namespace Game::Map {

// A chest-key spot in a level. The map set-up keeps at most one of a level's
// keys (or puts a puzzle piece, the catalogue's "PuzzlePiece", in a key's
// place); collecting it belongs to the chest feature.
class ChestKeyObject : public eng::Component {
public:
    ENG_COMPONENT(ChestKeyObject)
    static void Describe(eng::TypeBuilder<ChestKeyObject>& t)
    {
        t.Ref("particles", &ChestKeyObject::particles);
    }

    // Hides the key's particle object (when it has one) and the key itself.
    void DisableAll();

    eng::Handle<eng::SceneObject> particles;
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
