#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstddef>
#include <vector>

namespace Game::Mechanisms {

// The player's timed ball effect on one ball. The level shows effects on at
// most kMaxSlots balls at once: Init takes a slot for this ball (once),
// Deactivate gives it back. Every way a ball leaves play must call
// Deactivate, or the level runs out of slots. The shop's effect records
// decide what is shown; this keeps the slot accounting the balls rely on.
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

    static std::size_t UsedSlots();
    // A new level starts with every slot free.
    static void ResetSlots();

    void OnDestroy() override { Deactivate(); }

private:
    static std::vector<eng::Handle<BallEffectController>>& Slots();
};

}  // namespace Game::Mechanisms
