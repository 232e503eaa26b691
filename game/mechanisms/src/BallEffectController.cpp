#include "game/mechanisms/BallEffectController.h"

#include <algorithm>

namespace Game::Mechanisms {

std::vector<eng::Handle<BallEffectController>>& BallEffectController::Slots()
{
    static std::vector<eng::Handle<BallEffectController>> slots = [] {
        std::vector<eng::Handle<BallEffectController>> v;
        v.reserve(kMaxSlots);
        return v;
    }();
    return slots;
}

void BallEffectController::Init()
{
    auto& slots = Slots();
    std::erase_if(slots, [](const eng::Handle<BallEffectController>& h) { return !h.IsAlive(); });
    if (HasSlot() || slots.size() >= kMaxSlots) {
        return;
    }
    slots.emplace_back(this);
}

void BallEffectController::Deactivate()
{
    auto& slots = Slots();
    const eng::Handle<BallEffectController> self(this);
    auto it = std::find(slots.begin(), slots.end(), self);
    if (it != slots.end()) {
        slots.erase(it);
    }
}

bool BallEffectController::HasSlot() const
{
    const auto& slots = Slots();
    const eng::HandleId id = Id();
    return std::any_of(slots.begin(), slots.end(), [id](const auto& h) { return h.Id() == id; });
}

std::size_t BallEffectController::UsedSlots()
{
    auto& slots = Slots();
    std::erase_if(slots, [](const eng::Handle<BallEffectController>& h) { return !h.IsAlive(); });
    return slots.size();
}

void BallEffectController::ResetSlots()
{
    Slots().clear();
}

}  // namespace Game::Mechanisms
