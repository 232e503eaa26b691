/*
 * Works out merge suggestions from the plants on the board. Plants are grouped by type and sorted
 * by stage, the lowest stage with two equal plants is picked, and a tie among three or more is
 * settled by distance. A separate query lists the partners a dragged plant could merge with. The
 * plant pointers come from the board and are not owned here.
 */
#include "game/merge/MergeHints.h"

#include "game/merge/PlantTypes.h"

#include <algorithm>

namespace Game::Merge {

// Keeps kinds in the order their first plant turns up on the board, and leaves out empty cells and
// boosters. The pair search relies on the rising stages within a kind.
std::vector<std::pair<int, std::vector<const UserPlantData*>>> MergePlantsTools::CreateCurrentPlantDictionary(
    const MergeBoard& board)
{
    std::vector<std::pair<int, std::vector<const UserPlantData*>>> kinds;
    for (const int cell : board.PlantCells()) {
        const UserPlantData* plant = board.PlantAt(cell);
        if (plant == nullptr || plant->plantType == kPlantBooster) {
            continue;
        }
        auto it = std::find_if(kinds.begin(), kinds.end(),
                               [plant](const auto& k) { return k.first == plant->plantType; });
        if (it == kinds.end()) {
            kinds.emplace_back(plant->plantType, std::vector<const UserPlantData*>{});
            it = std::prev(kinds.end());
        }
        it->second.push_back(plant);
    }
    for (auto& [kind, plants] : kinds) {
        std::stable_sort(plants.begin(), plants.end(), [](const UserPlantData* a, const UserPlantData* b) {
            return a->currentStage < b->currentStage;
        });
    }
    return kinds;
}

// Measures from the first candidate only, not between all pairs. Squared distance gives the same
// order without a root: an offset of (1, 2) gives 5 and beats (3, 0) with 9. On a tie the earlier
// candidate stays.
std::pair<std::string, std::string> MergePlantsTools::GetClosestPlants(
    const MergeBoard& board, const std::vector<const UserPlantData*>& candidates)
{
    if (candidates.size() < 2) {
        return {};
    }
    const auto at = [&board](const UserPlantData* p) {
        const int cell = board.CellOf(p->plantId);
        return std::pair<int, int>{cell % MergeBoard::kColumns, cell / MergeBoard::kColumns};
    };
    const auto [x0, y0] = at(candidates.front());
    const UserPlantData* nearest = nullptr;
    int best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const auto [x, y] = at(candidates[i]);
        const int d = (x - x0) * (x - x0) + (y - y0) * (y - y0);
        if (nearest == nullptr || d < best) {
            nearest = candidates[i];
            best = d;
        }
    }
    return {candidates.front()->plantId, nearest->plantId};
}

std::pair<std::string, std::string> MergePlantsTools::PlantsPairWithLowerLevel(const MergeBoard& board)
{
    std::pair<std::string, std::string> result;
    int resultStage = 0;
    for (const auto& [kind, plants] : CreateCurrentPlantDictionary(board)) {
        if (plants.size() < 2) {
            continue;
        }
        std::vector<const UserPlantData*> candidates;
        for (std::size_t i = 0; i < plants.size() && candidates.size() < 2; ++i) {
            candidates.clear();
            const int stage = plants[i]->currentStage;
            if (stage >= kMaxPlantStage) {
                continue;
            }
            // Starting at i is enough because stages are sorted. With stages 1, 2, 2, 3 the first
            // pass finds one plant, the second finds both 2s and ends the outer loop.
            for (std::size_t j = i; j < plants.size(); ++j) {
                if (plants[j]->currentStage == stage) {
                    candidates.push_back(plants[j]);
                }
            }
        }
        if (candidates.size() < 2) {
            continue;
        }
        const int stage = candidates.front()->currentStage;
        // An empty first id means no pair was found yet. The strict comparison keeps the earlier
        // kind when two kinds offer the same stage.
        if (result.first.empty() || stage < resultStage) {
            result = candidates.size() == 2 ? std::pair{candidates[0]->plantId, candidates[1]->plantId}
                                            : GetClosestPlants(board, candidates);
            resultStage = stage;
        }
    }
    return result;
}

// An id that is not on the board gives an empty list. The dragged plant is left out by comparing
// pointers.
std::vector<std::string> MergePlantsTools::MergeablePartners(const MergeBoard& board,
                                                             const std::string& draggedId)
{
    std::vector<std::string> partners;
    const int own = board.CellOf(draggedId);
    const UserPlantData* dragged = own >= 0 ? board.PlantAt(own) : nullptr;
    if (dragged == nullptr) {
        return partners;
    }
    for (const int cell : board.PlantCells()) {
        const UserPlantData* other = board.PlantAt(cell);
        if (other != nullptr && other != dragged && board.CanBeMergedWith(*other, *dragged)) {
            partners.push_back(other->plantId);
        }
    }
    return partners;
}

}  // namespace Game::Merge
