#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Game::Merge {

// The greenhouse: its scene module (MergeModule), the "Gallery" scene, the
// plant records (PlantsData, PlantsFromGameplayData) and the finish plant
// the levels show (the next plant one stage below the one won).
struct MergeArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::Merge
