#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Game::Merge {

// The greenhouse: its scene module (MergeModule), the "Gallery" scene and
// the plant records (PlantsData, PlantsFromGameplayData, RewardedPlantData).
struct MergeArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::Merge
