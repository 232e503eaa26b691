#pragma once

#include "game/core/PlantsLevelReward.h"

#include <vector>

namespace Game::Config {

// Plant rewards by player level; declared for the configuration, read by no feature.
struct PlantsLevelRewardsConfig {
    std::vector<PlantsLevelReward> plants;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("plants", plants);
    }
};

}  // namespace Game::Config
