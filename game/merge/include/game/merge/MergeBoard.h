#pragma once

#include "game/merge/PlantsData.h"

#include <glm/vec2.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Game::Merge {

// What stands on a cell besides a plant.
enum class CellOccupant { None, Plant, PlantBox, RewardedPlant, GiftBox };

// The greenhouse's grid as data: which plant (by id) or other occupant each
// cell holds, the free-cell questions, the merge test and the resolution of a
// drop, over the saved plant list, which every change updates and stores.
// The board is four columns wide: columns 0 and 1 are the left half.
// The scene draws it and turns the player's drags into its calls. Main
// thread only.
class MergeBoard {
public:
    static constexpr int kColumns = 4;

    // `random(n)` draws a whole number in 0..n-1 (the engine's generator by default).
    explicit MergeBoard(PlantsData& plants, int cellCount = PlantsData::kCellCount,
                        std::function<int(int)> random = {});

    int CellCount() const { return static_cast<int>(m_cells.size()); }
    PlantsData& Plants() { return m_plants; }
    const PlantsData& Plants() const { return m_plants; }

    // Puts every saved plant with a cell on it; a plant whose cell is taken
    // already (or out of the grid) joins the waiting plants. Then places
    // waiting plants into free cells. Returns the ids placed from the queue.
    std::vector<std::string> PlaceSavedPlants();
    // Places waiting plants (no cell) into the free cells, lowest first, in
    // list order; each keeps its record. Returns their ids. Plants `skip`
    // names (those on their way in a box) stay where they are.
    std::vector<std::string> PlacePendingPlants(const std::function<bool(const std::string&)>& skip = {});
    // Plants that wait for a free cell.
    int PendingCount() const;

    // The plant on the cell (null: none or another occupant).
    const UserPlantData* PlantAt(int cell) const;
    CellOccupant OccupantAt(int cell) const;
    // The cell of a plant on the board, -1 when it has none.
    int CellOf(const std::string& plantId) const;
    bool IsOccupied(int cell) const { return OccupantAt(cell) != CellOccupant::None; }
    void OccupyCell(int cell, CellOccupant other);
    void DeoccupyCell(int cell);

    int GetNumberOfFreeCells() const;
    // -1 when the board is full.
    int GetFirstFreeCell() const;
    int GetRandomFreeCell() const;
    // A random free cell of the right half, else of the left half.
    int GetRightRandomFreeCell() const;
    // The free cell whose index is nearest; the lower one on a tie.
    int GetFreeCellClosestTo(int index) const;
    // The cells holding plants, in index order.
    std::vector<int> PlantCells() const;

    // Plants whose move-to-room button shows merge with nothing.
    void SetReadyForRoom(const std::string& plantId, bool ready);
    bool IsReadyForRoom(const std::string& plantId) const { return m_readyForRoom.count(plantId) != 0; }
    // The merge test of `self` dropped on (or receiving) `other`.
    bool CanBeMergedWith(const UserPlantData& self, const UserPlantData& other) const;

    enum class DropKind { SettleBack, Merge, Swap, Move };
    // The drop of the plant on `fromCell` over `hoveredCell` (-1: none).
    // Merge: the two fly together first, and MergePlants runs after
    // (nothing changes yet); Swap and Move change the cells and store them.
    DropKind PerformMergeOrSwap(int fromCell, int hoveredCell);

    struct MergeResult {
        std::string survivorId;
        std::string consumedId;
        int survivorCell = -1;
        int newStage = 0;
        // The first time the kind reached the stage: the level-up window opens.
        bool levelUp = false;
    };
    // Merges the dragged plant into the one it was dropped on: a booster is
    // always the one consumed, else the dragged one. The survivor grows one
    // stage, the consumed plant's record goes; both are stored.
    MergeResult MergePlants(const std::string& draggedId, const std::string& targetId);

    // Puts a waiting plant on the free cell and stores it; false when the cell is taken.
    bool PlacePlant(const std::string& plantId, int cell);
    // Takes the plant off the board and out of the saved list (sold in the bin).
    void RemovePlant(const std::string& plantId);

    // While two plants fly together no drop is taken.
    bool isMergingPlants = false;
    int lastMergedPlantCell = 0;

    // The cell under a dragged plant: of the cells whose squares overlap
    // the plant's footprint, the one whose centre is nearest the plant's
    // centre (the earlier on a tie), never its own; -1 for none.
    static int HoveredCell(const std::vector<glm::vec2>& cellCentres, glm::vec2 cellHalfSize,
                           glm::vec2 plantCentre, glm::vec2 plantHalfSize, int ownCell);

private:
    struct Cell {
        std::string plantId;
        CellOccupant occupant = CellOccupant::None;
    };
    void PutPlant(UserPlantData& plant, int cell);

    PlantsData& m_plants;
    std::vector<Cell> m_cells;
    std::function<int(int)> m_random;
    std::set<std::string> m_readyForRoom;
};

}  // namespace Game::Merge
