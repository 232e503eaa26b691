#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/MergeBoard.h"

#include <set>
#include <string>
#include <vector>

namespace Game::Merge {

// Plants ready for a room: a flower whose kind and stage are exactly those
// of an unfilled spot of an open room shows its move-to-room button (and
// merges with nothing). Pressing it hands the plant to the rooms; only when
// a room takes it does it leave the board and the saved list.
class RoomSending {
public:
    // The board's flowers that fill an open spot exactly.
    static std::set<std::string> ReadyPlants(const MergeBoard& board,
                                             const std::vector<RoomPlantSpotConfig>& spots);
    // Marks exactly those plants ready on the board.
    static void UpdateReadyPlants(MergeBoard& board, const std::vector<RoomPlantSpotConfig>& spots);
    // Offers the plant to the rooms: true when a room took it (it is then off
    // the board and the saved list); false leaves everything as it was.
    static bool SendToRoom(MergeBoard& board, IGreenhouseRooms& rooms, const std::string& plantId);
};

}  // namespace Game::Merge
