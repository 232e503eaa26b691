#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// The player's timed ball effect on one ball. The level shows effects on at
// most kMaxSlots balls at once: Init takes a slot for this ball (once),
// Deactivate gives it back. Every way a ball leaves play must call
// Deactivate, or the level runs out of slots. Init does nothing while the
// level flow's gate says no (no level loaded, a bonus level); with a slot it
// puts a copy of the running effect's model (the effects record's template,
// found through FindEffectTemplate) under the ball, once. What effects exist
// and how long they run is the effects shop's.
class BallEffectController : public eng::Component {
public:
    ENG_COMPONENT(BallEffectController)
    static void Describe(eng::TypeBuilder<BallEffectController>&) {}

    static constexpr std::size_t kMaxSlots = 30;

    // Takes a slot when one is free and this ball holds none.
    void Init();
    // Frees this ball's slot (nothing when it holds none).
    void Deactivate();
    bool HasSlot() const;

    // Follows a change of the running effect on a ball that holds a slot
    // (subscribed from Start to the end of the ball): another effect swaps
    // the model, the same one shows it again, none or a paused one hides it.
    void UpdateEffect();

    // The effect model put under this ball, or null.
    eng::SceneObject* EffectObject() const { return m_effect.Get(); }

    static std::size_t UsedSlots();
    // Whether effects may be shown now (the level flow's: a level is loaded
    // and it is not a bonus level); unset: always.
    static std::function<bool()>& EffectsAllowed();
    // The model of an effect by its template key; unset or null: no model.
    static std::function<const eng::SceneObject*(const std::string&)>& FindEffectTemplate();
    // A new level starts with every slot free.
    static void ResetSlots();

    BallEffectController() = default;
    // A copy finds its effect object among its own children (see Init).
    BallEffectController(const BallEffectController& other)
        : eng::Component(other), m_effectKey(other.m_effectKey)
    {
    }

    void Start() override;
    void OnDestroy() override;

    // The name of the effect object under a ball.
    static constexpr const char* kEffectObjectName = "BallEffect";

private:
    void SpawnEffect();
    void FreeSlot();
    eng::SceneObject* FindEffectChild() const;
    eng::Handle<eng::SceneObject> m_effect;
    // The template key of the model under this ball.
    std::string m_effectKey;
    std::uint64_t m_changeSubscription = 0;
    static std::vector<eng::Handle<BallEffectController>>& Slots();
};

}  // namespace Game::Mechanisms
