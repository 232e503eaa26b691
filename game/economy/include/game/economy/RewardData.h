#pragma once

#include <string>

namespace Game::Offers {

// The kind of a prize handed out outside the level flow; stored and
// configured as its number.
enum class OfferRewardType : int {
    Coins = 0,
    Hard = 1,
    GameplayPlants = 2,
    Ball = 3,
    Pin = 4,
    BoosterPlants = 5,
    BallEffect = 6,
};

// One prize: its kind and a value text whose form depends on the kind (an
// amount, a skin id, "effect,minutes"). In configuration JSON the keys are
// "Key" (the kind's number) and "Value".
struct RewardData {
    OfferRewardType Key = OfferRewardType::Coins;
    std::string Value;

    bool operator==(const RewardData&) const = default;
};

}  // namespace Game::Offers
