#pragma once

#include "game/rooms/RoomsConfig.h"

#include <cstdint>
#include <vector>

namespace Game::Rooms {

// One plant the player owns, as the room rules read it.
struct OwnedPlant {
    // A value of the greenhouse's plant-kind enumeration.
    std::int32_t plantType = 0;
    int currentStage = 1;
};

// The arithmetic of room spots and the plants handed out toward them.
// Merging two plants of one stage gives one of the next stage, so a plant of
// stage s is worth 2^(s - startStage) plants of the start stage (0 below the
// start stage). A queue is an ascending list of stages, one entry per plant
// still to hand out. Stateless.
class RoomPlantUtility {
public:
    // The ascending queue of count stages (count clamped to
    // end - start + 1 .. 2^(end - start)) whose worth is one plant of stage
    // end; the single entry end when end is not above start. A gap wider
    // than RoomsConfig::kMaxStageGap is logged and treated as that gap.
    static std::vector<int> GetQueue(int start, int end, int count);
    // The splitting step of GetQueue, in place: splits entries of stage into
    // two of stage - 1, lower and lower, until the list has limit entries.
    static void SplitStage(std::vector<int>& stages, int stage, int min, int limit);
    // Takes out of the queue (in place) what the owned stages cover: an
    // owned plant replaces the shortest queue prefix merging into it, an
    // equal entry, or lower entries that combine into it. Sorts existed in
    // place; returns the owned stages used.
    static std::vector<int> UpdateQueue(std::vector<int>& stages, std::vector<int>& existed, int startStage,
                                        int finalStage);
    // The stage reached by merging the first count + 1 queue entries in order.
    static int SumLine(const std::vector<int>& stages, int count);
    // Whether lower entries of stages make one plant of stage; on success
    // the entries used are removed. Without fullCombine one entry of every
    // stage is left untouched.
    static bool FindCombination(std::vector<int>& stages, int stage, int startStage, bool fullCombine);
    // Whether the owned plants provide the spot's plant: one of its kind and
    // stage, or lower ones of its kind worth at least one.
    static bool CombineCheck(const std::vector<OwnedPlant>& plants, const Config::RoomPlantSpotConfig& spot);

    // 2^exponent computed in single precision and truncated (0 for a negative exponent).
    static int Worth(int exponent);
};

}  // namespace Game::Rooms
