#pragma once

#include <cstdint>

namespace Game::Config {

// One plant given at a player level.
struct PlantsLevelReward {
    std::int32_t level = 0;
    // A value of the greenhouse's plant-kind enumeration, kept as its number.
    std::int32_t plantType = 0;
    std::int32_t plantStage = 0;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("level", level);
        visitor("plantType", plantType);
        visitor("plantStage", plantStage);
    }
};

}  // namespace Game::Config
