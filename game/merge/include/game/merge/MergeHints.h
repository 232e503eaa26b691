#pragma once

#include "game/merge/MergeBoard.h"

#include <string>
#include <utility>
#include <vector>

namespace Game::Merge {

// What the board can merge now: the plants that would take a dragged one,
// and the pair of equal plants of the lowest stage (the pair that shines,
// that the helper hand and the merge tutorial point at).
class MergePlantsTools {
public:
    // The flowers on the board by kind (boosters left out), kinds in the
    // order of their first plant in board order, each list by stage (equal
    // stages in board order).
    static std::vector<std::pair<int, std::vector<const UserPlantData*>>> CreateCurrentPlantDictionary(
        const MergeBoard& board);
    // The ids of the pair of equal flowers of the lowest stage that can still
    // grow; among equal stages the earlier kind, and within a kind the first
    // plant with the one nearest to it. Both empty when there is none.
    static std::pair<std::string, std::string> PlantsPairWithLowerLevel(const MergeBoard& board);
    // The first candidate and the one whose cell is nearest to it (the
    // earliest on a tie).
    static std::pair<std::string, std::string> GetClosestPlants(
        const MergeBoard& board, const std::vector<const UserPlantData*>& candidates);
    // The plants on the board that would merge with the dragged one.
    static std::vector<std::string> MergeablePartners(const MergeBoard& board, const std::string& draggedId);
};

}  // namespace Game::Merge
