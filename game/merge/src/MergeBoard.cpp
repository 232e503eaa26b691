/*
 * Keeps the cells of the merge board in step with the player's saved plants and holds the rules
 * for dropping, merging and placing. Each plant on the board is recorded twice, as an id in its
 * cell and as the index in its data, and PutPlant writes both. PlaceSavedPlants rebuilds the cells
 * from the saved indices, and PlacePendingPlants then fills free cells with plants that have none.
 * A drop goes from HoveredCell to PerformMergeOrSwap, which carries out moves and swaps itself but
 * leaves a merge to MergePlants.
 */
#include "game/merge/MergeBoard.h"

#include "game/merge/PlantTypes.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Merge {

// The plants are held by reference and must outlive the board. At least one cell is made even for
// a count of 0 or less. A random function passed in gets a count n and must return 0 to n - 1, as
// its result is used as an index.
MergeBoard::MergeBoard(PlantsData& plants, int cellCount, std::function<int(int)> random)
    : m_plants(plants), m_cells(static_cast<std::size_t>(std::max(1, cellCount))), m_random(std::move(random))
{
    if (!m_random) {
        m_random = [](int n) { return eng::Random::Range(0, n); };
    }
}

// Doesn't check the cell or clear the plant's former one; callers do both where needed.
void MergeBoard::PutPlant(UserPlantData& plant, int cell)
{
    m_cells[static_cast<std::size_t>(cell)].plantId = plant.plantId;
    m_cells[static_cast<std::size_t>(cell)].occupant = CellOccupant::Plant;
    plant.index = cell;
}

std::vector<std::string> MergeBoard::PlaceSavedPlants()
{
    bool moved = false;
    for (UserPlantData& plant : m_plants.GetUserPlantsData()) {
        if (plant.index < 0) {
            continue;
        }
        // The earlier plant in the list keeps a shared cell: if two are saved with index 4, the
        // second loses its place. Indices past the end, as after a smaller board, are treated
        // alike.
        if (plant.index >= CellCount() || IsOccupied(plant.index)) {
            // Its cell is another's: it waits for a free one instead of
            // standing under the other plant.
            eng::LogWarning("merge", "The plant " + plant.plantId + " has no free cell of its own and waits");
            plant.index = UserPlantData::IndexOutOfGallery;
            moved = true;
            continue;
        }
        PutPlant(plant, plant.index);
    }
    std::vector<std::string> placed = PlacePendingPlants();
    // PlacePendingPlants has already saved if it placed a plant, so a save is needed here only
    // when plants lost their cells and none was placed.
    if (moved && placed.empty()) {
        m_plants.SaveAllPlants(true);
    }
    return placed;
}

std::vector<std::string> MergeBoard::PlacePendingPlants(const std::function<bool(const std::string&)>& skip)
{
    std::vector<std::string> placed;
    for (UserPlantData& plant : m_plants.GetUserPlantsData()) {
        // A skipped plant stays pending without holding up those after it in the list.
        if (plant.index >= 0 || CellOf(plant.plantId) >= 0 || (skip && skip(plant.plantId))) {
            continue;
        }
        const int cell = GetFirstFreeCell();
        if (cell < 0) {
            // The board is full; the remaining plants keep their negative index and are tried at
            // the next call.
            break;
        }
        PutPlant(plant, cell);
        placed.push_back(plant.plantId);
    }
    if (!placed.empty()) {
        m_plants.SaveAllPlants(true);
    }
    return placed;
}

int MergeBoard::PendingCount() const
{
    const auto& list = m_plants.GetUserPlantsData();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const UserPlantData& p) { return p.index < 0; }));
}

const UserPlantData* MergeBoard::PlantAt(int cell) const
{
    if (cell < 0 || cell >= CellCount() ||
        m_cells[static_cast<std::size_t>(cell)].occupant != CellOccupant::Plant) {
        return nullptr;
    }
    return m_plants.Find(m_cells[static_cast<std::size_t>(cell)].plantId);
}

CellOccupant MergeBoard::OccupantAt(int cell) const
{
    if (cell < 0 || cell >= CellCount()) {
        return CellOccupant::None;
    }
    return m_cells[static_cast<std::size_t>(cell)].occupant;
}

int MergeBoard::CellOf(const std::string& plantId) const
{
    for (int i = 0; i < CellCount(); ++i) {
        const Cell& c = m_cells[static_cast<std::size_t>(i)];
        if (c.occupant == CellOccupant::Plant && c.plantId == plantId) {
            return i;
        }
    }
    return -1;
}

void MergeBoard::OccupyCell(int cell, CellOccupant other)
{
    // Plants are refused because this method has no id to store; they go through PutPlant.
    if (cell >= 0 && cell < CellCount() && other != CellOccupant::Plant) {
        m_cells[static_cast<std::size_t>(cell)] = Cell{{}, other};
    }
}

void MergeBoard::DeoccupyCell(int cell)
{
    if (cell >= 0 && cell < CellCount()) {
        m_cells[static_cast<std::size_t>(cell)] = Cell{};
    }
}

int MergeBoard::GetNumberOfFreeCells() const
{
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(),
                                          [](const Cell& c) { return c.occupant == CellOccupant::None; }));
}

int MergeBoard::GetFirstFreeCell() const
{
    for (int i = 0; i < CellCount(); ++i) {
        if (!IsOccupied(i)) {
            return i;
        }
    }
    return -1;
}

int MergeBoard::GetRandomFreeCell() const
{
    std::vector<int> free;
    for (int i = 0; i < CellCount(); ++i) {
        if (!IsOccupied(i)) {
            free.push_back(i);
        }
    }
    return free.empty() ? -1 : free[static_cast<std::size_t>(m_random(static_cast<int>(free.size())))];
}

// Prefers free cells from the third column on, where i % kColumns is 2 or more, and falls back to
// the first two columns when there are none. Gives -1 on a full board.
int MergeBoard::GetRightRandomFreeCell() const
{
    std::vector<int> right;
    std::vector<int> left;
    for (int i = 0; i < CellCount(); ++i) {
        if (!IsOccupied(i)) {
            (i % kColumns >= 2 ? right : left).push_back(i);
        }
    }
    const std::vector<int>& from = right.empty() ? left : right;
    return from.empty() ? -1 : from[static_cast<std::size_t>(m_random(static_cast<int>(from.size())))];
}

// Distance is counted in cell numbers, not on the grid, so the end of one row is next to the start
// of the following one. Ties go to the lower number: for index 5 with 3 and 7 free the result is
// 3.
int MergeBoard::GetFreeCellClosestTo(int index) const
{
    int best = -1;
    for (int i = 0; i < CellCount(); ++i) {
        if (!IsOccupied(i) && (best < 0 || std::abs(i - index) < std::abs(best - index))) {
            best = i;
        }
    }
    return best;
}

std::vector<int> MergeBoard::PlantCells() const
{
    std::vector<int> cells;
    for (int i = 0; i < CellCount(); ++i) {
        if (OccupantAt(i) == CellOccupant::Plant) {
            cells.push_back(i);
        }
    }
    return cells;
}

void MergeBoard::SetReadyForRoom(const std::string& plantId, bool ready)
{
    if (ready) {
        m_readyForRoom.insert(plantId);
    } else {
        m_readyForRoom.erase(plantId);
    }
}

// Two plants of equal type and stage merge, as does a booster with a plant below the top stage. A
// plant marked ready for its room is left out, so it can't be used up by a merge. With a booster
// as self the roles are turned round once, and the second call can't turn them again because its
// self is no booster.
bool MergeBoard::CanBeMergedWith(const UserPlantData& self, const UserPlantData& other) const
{
    if (self.plantType == kPlantBooster) {
        // A booster merges with what would take it; never with a booster.
        return other.plantType != kPlantBooster && CanBeMergedWith(other, self);
    }
    if (self.currentStage >= kMaxPlantStage) {
        return false;
    }
    if (IsReadyForRoom(self.plantId) || IsReadyForRoom(other.plantId)) {
        return false;
    }
    if (other.plantType == self.plantType && other.currentStage == self.currentStage) {
        return true;
    }
    return other.plantType == kPlantBooster;
}

// Decides what a drop does and carries out all but a merge: for Merge nothing is changed yet, and
// the cells stay as they were. A cell held by something other than a plant, or a merge still
// running, sends the plant back.
MergeBoard::DropKind MergeBoard::PerformMergeOrSwap(int fromCell, int hoveredCell)
{
    if (isMergingPlants || hoveredCell < 0 || hoveredCell >= CellCount() || hoveredCell == fromCell) {
        return DropKind::SettleBack;
    }
    UserPlantData* dragged = const_cast<UserPlantData*>(PlantAt(fromCell));
    if (dragged == nullptr) {
        return DropKind::SettleBack;
    }
    if (IsOccupied(hoveredCell)) {
        UserPlantData* other = const_cast<UserPlantData*>(PlantAt(hoveredCell));
        if (other == nullptr) {
            return DropKind::SettleBack;
        }
        if (CanBeMergedWith(*dragged, *other)) {
            return DropKind::Merge;
        }
        // Both cells are overwritten, so neither has to be cleared first. The pointers refer to
        // the plants' data, not to the cells, and stay correct between the two calls.
        PutPlant(*dragged, hoveredCell);
        PutPlant(*other, fromCell);
        m_plants.SavePlant(*dragged);
        m_plants.SavePlant(*other);
        return DropKind::Swap;
    }
    DeoccupyCell(fromCell);
    PutPlant(*dragged, hoveredCell);
    m_plants.SavePlant(*dragged);
    return DropKind::Move;
}

// Doesn't ask CanBeMergedWith, so the caller must have settled that the pair fits.
MergeBoard::MergeResult MergeBoard::MergePlants(const std::string& draggedId, const std::string& targetId)
{
    MergeResult result;
    UserPlantData* dragged = m_plants.Find(draggedId);
    UserPlantData* target = m_plants.Find(targetId);
    if (dragged == nullptr || target == nullptr || dragged == target) {
        return result;
    }
    // The target survives unless it is a booster. A stage 3 plant dragged onto its twin leaves the
    // target at stage 4; dragged onto a booster, it becomes stage 4 itself and its data keeps the
    // cell it came from.
    UserPlantData* survivor = target->plantType == kPlantBooster ? dragged : target;
    UserPlantData* consumed = survivor == dragged ? target : dragged;
    const int newStage = std::min(survivor->currentStage + 1, kMaxPlantStage);
    result.survivorId = survivor->plantId;
    result.consumedId = consumed->plantId;
    result.newStage = newStage;
    // Must be read before the record is raised below, or it would never be true. With stage 3 as
    // the highest unlocked, a merge to 4 counts as a level-up.
    result.levelUp = m_plants.GetMaxUnlockedPlantStage(survivor->plantType) < newStage;
    eng::LogInfo("merge",
                 "flower_merged " + PlantTypeName(consumed->plantType) + " " + std::to_string(newStage));
    if (result.levelUp) {
        m_plants.TrySetMaxUnlockedPlantStage(survivor->plantType, newStage);
    }
    survivor->currentStage = newStage;
    const int survivorCell = CellOf(survivor->plantId);
    const int consumedCell = CellOf(consumed->plantId);
    // The removal gets a copy, so its argument doesn't refer to the entry being removed.
    const UserPlantData consumedCopy = *consumed;
    m_plants.SavePlant(*survivor);
    if (consumedCell >= 0) {
        DeoccupyCell(consumedCell);
    }
    SetReadyForRoom(consumedCopy.plantId, false);
    m_plants.RemovePlantData(consumedCopy);
    result.survivorCell = survivorCell;
    lastMergedPlantCell = survivorCell;
    return result;
}

bool MergeBoard::PlacePlant(const std::string& plantId, int cell)
{
    UserPlantData* plant = m_plants.Find(plantId);
    // The last test stops a plant that already stands somewhere from taking up two cells.
    if (plant == nullptr || cell < 0 || cell >= CellCount() || IsOccupied(cell) || CellOf(plantId) >= 0) {
        return false;
    }
    PutPlant(*plant, cell);
    m_plants.SavePlant(*plant);
    return true;
}

// Also works for a plant without a cell, which then only loses its ready mark and its data.
void MergeBoard::RemovePlant(const std::string& plantId)
{
    const int cell = CellOf(plantId);
    if (cell >= 0) {
        DeoccupyCell(cell);
    }
    SetReadyForRoom(plantId, false);
    if (UserPlantData* plant = m_plants.Find(plantId)) {
        const UserPlantData copy = *plant;
        m_plants.RemovePlantData(copy);
    }
}

// Among the cells the plant's rectangle overlaps, picks the one with the nearest centre; ties go
// to the lower index. Touching edges don't count: with half widths 1.0 and 0.5, centres 1.4 apart
// in x overlap and 1.5 apart don't. The plant's own cell is ignored, and -1 makes
// PerformMergeOrSwap send the plant back.
int MergeBoard::HoveredCell(const std::vector<glm::vec2>& cellCentres, glm::vec2 cellHalfSize,
                            glm::vec2 plantCentre, glm::vec2 plantHalfSize, int ownCell)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(cellCentres.size()); ++i) {
        const glm::vec2 d = glm::abs(cellCentres[static_cast<std::size_t>(i)] - plantCentre);
        const bool overlaps =
            d.x < cellHalfSize.x + plantHalfSize.x && d.y < cellHalfSize.y + plantHalfSize.y;
        if (!overlaps || i == ownCell) {
            continue;
        }
        const float distance = glm::length(cellCentres[static_cast<std::size_t>(i)] - plantCentre);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace Game::Merge
