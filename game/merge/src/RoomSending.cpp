/*
 * Finds the board plants that match a type and stage wanted by the given room spots, marks them on
 * the board, and hands a marked plant over to a room. The mark joins the two halves:
 * UpdateReadyPlants sets or clears it for the plants on the board, and SendToRoom refuses a plant
 * without it, so it must be refreshed when the board or the spots change.
 */
#include "game/merge/RoomSending.h"

#include "game/merge/MergeAnalytics.h"
#include "game/merge/PlantTypes.h"

#include "game/analytics/PlantStateEvent.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Merge {

std::set<std::string> RoomSending::ReadyPlants(const MergeBoard& board,
                                               const std::vector<RoomPlantSpotConfig>& spots)
{
    std::set<std::string> ready;
    for (const int cell : board.PlantCells()) {
        const UserPlantData* plant = board.PlantAt(cell);
        if (plant == nullptr || plant->plantType == kPlantBooster) {
            continue;
        }
        // The stage must be equal, not just high enough: a stage 5 plant does not fit a stage 4
        // spot. Spots are not used up by a match, so two equal plants are both ready for a single
        // spot.
        const bool fits = std::any_of(spots.begin(), spots.end(), [plant](const RoomPlantSpotConfig& spot) {
            return spot.plantType == plant->plantType && spot.plantStage == plant->currentStage;
        });
        if (fits) {
            ready.insert(plant->plantId);
        }
    }
    return ready;
}

void RoomSending::UpdateReadyPlants(MergeBoard& board, const std::vector<RoomPlantSpotConfig>& spots)
{
    const std::set<std::string> ready = ReadyPlants(board, spots);
    for (const int cell : board.PlantCells()) {
        const std::string& id = board.PlantAt(cell)->plantId;
        board.SetReadyForRoom(id, ready.count(id) != 0);
    }
}

bool RoomSending::SendToRoom(MergeBoard& board, IGreenhouseRooms& rooms, const std::string& plantId)
{
    const UserPlantData* plant = board.Plants().Find(plantId);
    if (plant == nullptr || board.CellOf(plantId) < 0 || !board.IsReadyForRoom(plantId)) {
        return false;
    }
    const RoomPlantData record{plant->plantType, plant->currentStage, plant->addedUiStage, -1};
    if (!rooms.AddPlantToRoom(record)) {
        eng::LogInfo("merge", "No room takes the plant " + plantId + "; it stays on the board");
        return false;
    }
    eng::LogInfo("merge", "flower_collected " + PlantTypeName(record.plantType) + " " +
                              std::to_string(record.plantStage));
    TrackMergeEvent(Analytics::PlantStateEvent("flower_collected", rooms.CurrentRoomId(),
                                               PlantTypeName(record.plantType), record.plantStage, ""));
    // Removal comes last, so a plant leaves the board only after a room has accepted it.
    board.RemovePlant(plantId);
    return true;
}

}  // namespace Game::Merge
