#pragma once

#include "game/core/PlantViewData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// The pictures of every plant kind. Pictures are sprite keys; a null result
// means "no picture". Read-only once built.
class PlantViewDatabase {
public:
    // From an array of {"plantTranslationKey", "plantType", "plantStageSprites"};
    // entries that do not fit are skipped (logged).
    static PlantViewDatabase FromJson(const nlohmann::json& plants);

    // The first entry of the kind, or null.
    const PlantViewData* GetPlantData(std::int32_t plantType) const;
    // The stage picture for a level (1 = first stage), clamped to the
    // stages; null for an unknown kind or a kind without pictures (logged).
    const std::string* GetPlantIcon(std::int32_t plantType, int level) const;
    // Plants have no lock picture.
    const std::string* GetPlantLockIcon(std::int32_t /*plantType*/) const { return nullptr; }
    const std::vector<PlantViewData>& GetAllPlantsData() const { return plants; }

    std::vector<PlantViewData> plants;
};

}  // namespace Game::Views
