#pragma once

#include "game/core/PlantData.h"

#include <vector>

namespace Game::Config {

// The configured price tables of the plant kinds.
struct LocalPlantsHolder {
    std::vector<PlantData> plantsData;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("plantsData", plantsData);
    }
};

}  // namespace Game::Config
