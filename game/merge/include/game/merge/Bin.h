#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/MergeBoard.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Game::Merge {

// The configuration's "bin" section: coins on surplus plants, the bin shown
// only on a full board, and the coins a thrown plant pays. Without the
// section all three are off (the bin then sells for nothing).
struct BinConfig {
    bool showCoinsOnPlants = false;
    bool showBinOnlyWhenFull = false;
    int plantDestroyPrice = 0;

    // From the current configuration; a malformed section is left out with a log line.
    static BinConfig Current();
};

// Which plants on the board no open room spot needs: those may be sold in
// the bin. A booster goes into the bin only when the board is full.
class BinRules {
public:
    // The unfilled spots of the open rooms: the progress rooms up to the
    // last unlocked one, then the challenge rooms up to the unlocked one.
    static std::vector<RoomPlantSpotConfig> GetPlantSpots(const IGreenhouseRooms& rooms);
    // The ids of the flowers on the board that no spot needs (in board
    // order); plants in `roomed` (on their way to a room) are always needed.
    static std::set<std::string> SurplusPlants(const MergeBoard& board,
                                               const std::vector<RoomPlantSpotConfig>& spots,
                                               const std::set<std::string>& roomed = {});
    // Whether the plant may be thrown into the bin now.
    static bool DestroyCheck(const MergeBoard& board, const UserPlantData& plant,
                             const std::vector<RoomPlantSpotConfig>& spots);
    // The surplus plant of the lowest stage (the first in board order of
    // the kinds in the order they first appear); none when no plant is surplus.
    static std::optional<std::string> GetPlantToDestroy(const MergeBoard& board,
                                                        const std::vector<RoomPlantSpotConfig>& spots);
    // Whether the bin shows: with a full board when a surplus plant or a
    // booster stands on it, else when a surplus plant does (unless it only
    // shows on a full board).
    static bool IsShown(const MergeBoard& board, const std::vector<RoomPlantSpotConfig>& spots,
                        const BinConfig& config);
};

}  // namespace Game::Merge
