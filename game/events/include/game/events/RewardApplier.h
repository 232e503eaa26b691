#pragma once

#include "game/core/SoftIncomeType.h"
#include "game/economy/RewardData.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Game::Data {
class PlayerData;
}

namespace Game::Data {

// Hands prizes to the player: the rewards, the source text analytics and the
// hard-currency log carry, and the reason soft currency is added. The events
// area holds one and its records and screens pay through it; tests pass a
// recording one.
using RewardApplier = std::function<void(const std::vector<Offers::RewardData>& rewards,
                                         std::string_view source, Analytics::SoftIncomeType incomeType)>;

// A record that hands out prizes keeps the area's applier here; its screens
// pay through it.
struct PaysRewards {
    RewardApplier pay;
};

}  // namespace Game::Data
