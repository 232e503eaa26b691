/*
 * Decides which flowers on the merge board are spare, which of them the bin takes first and when
 * the bin shows. GetPlantSpots gathers the unfilled spots of the open rooms, and the other rules
 * take that list as their input. SurplusPlants does the central work: kind by kind it sets aside
 * the stages those spots need and reports the plants left over. DestroyCheck, GetPlantToDestroy
 * and IsShown each compute that set afresh, so they keep no state between calls. Boosters stay
 * outside the set and depend only on whether the board is full.
 */
#include "game/merge/Bin.h"

#include "game/merge/PlantQueue.h"
#include "game/merge/PlantTypes.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace Game::Merge {

namespace {

// Erases a single copy, so a list of stages keeps its duplicates: taking 2 from 2, 2, 3 leaves 2,
// 3. A value that is absent changes nothing.
void RemoveOne(std::vector<int>& values, int value)
{
    const auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end()) {
        values.erase(it);
    }
}

// Appends to `out` in room order and, within a room, in spot order. `lastOpen` is inclusive, so -1
// yields no rooms.
void AddOpenSpots(const std::vector<GreenhouseRoom>& rooms, int lastOpen,
                  std::vector<RoomPlantSpotConfig>& out)
{
    for (int r = 0; r <= lastOpen && r < static_cast<int>(rooms.size()); ++r) {
        const GreenhouseRoom& room = rooms[static_cast<std::size_t>(r)];
        // A room holding as many plants as it has spots counts as full, even when their kinds or
        // stages differ from the spots.
        if (room.plantsInRoom.size() >= room.spots.size()) {
            continue;
        }
        std::vector<RoomPlantSpotConfig> unfilled;
        int filled = 0;
        for (const RoomPlantSpotConfig& spot : room.spots) {
            const bool has = std::any_of(
                room.plantsInRoom.begin(), room.plantsInRoom.end(), [&spot](const RoomPlantData& p) {
                    return p.plantType == spot.plantType && p.plantStage == spot.plantStage;
                });
            if (has) {
                ++filled;
            } else {
                unfilled.push_back(spot);
            }
        }
        // Plants in the room that fill no spot stand for unfilled ones; the last unfilled spot stays.
        const int excess = static_cast<int>(room.plantsInRoom.size()) - filled;
        const int count = static_cast<int>(unfilled.size());
        if (excess > 0 && count >= 2) {
            // Drops the spots just before the last one, one per excess plant. With 4 unfilled
            // spots and 2 excess plants, `from` is 1 and spots 1 and 2 go, leaving 0 and 3. The
            // fullness test above keeps `count` greater than `excess`.
            const int from = std::max(0, count - excess - 1);
            unfilled.erase(unfilled.begin() + from, unfilled.begin() + (count - 1));
        }
        out.insert(out.end(), unfilled.begin(), unfilled.end());
    }
}

}  // namespace

// Each setting is read on its own: a missing entry or one of the wrong type keeps its default and
// does not affect the others.
BinConfig BinConfig::Current()
{
    BinConfig config;
    const auto& section = Config::LumenoConfig::Current().bin;
    if (!section.HasValue()) {
        return config;
    }
    const nlohmann::json& json = *section.value;
    if (!json.is_object()) {
        eng::LogWarning("merge", "The bin configuration is not a record; the bin sells for nothing");
        return config;
    }
    if (const auto it = json.find("showCoinsOnPlants"); it != json.end() && it->is_boolean()) {
        config.showCoinsOnPlants = it->get<bool>();
    }
    if (const auto it = json.find("showBinOnlyWhenFull"); it != json.end() && it->is_boolean()) {
        config.showBinOnlyWhenFull = it->get<bool>();
    }
    if (const auto it = json.find("plantDestroyPrice"); it != json.end() && it->is_number_integer()) {
        // Clamped while still a long long, because narrowing to int first could turn a huge price
        // into an unrelated number.
        config.plantDestroyPrice =
            static_cast<int>(std::clamp<long long>(it->get<long long>(), 0, 1'000'000));
    }
    return config;
}

// Progress rooms come before challenge rooms, and the order matters: SurplusPlants lets earlier
// spots reserve plants first.
std::vector<RoomPlantSpotConfig> BinRules::GetPlantSpots(const IGreenhouseRooms& rooms)
{
    std::vector<RoomPlantSpotConfig> spots;
    AddOpenSpots(rooms.ProgressRooms(), rooms.LastOpenProgressRoom(), spots);
    AddOpenSpots(rooms.ChallengeRooms(), rooms.LastOpenChallengeRoom(), spots);
    // SurplusPlants hands a spot's stages and count to PlantQueue without checking them, so
    // invalid spots have to go here.
    spots.erase(
        std::remove_if(spots.begin(), spots.end(),
                       [](const RoomPlantSpotConfig& s) { return !ConfigGreenhouseRooms::IsValidSpot(s); }),
        spots.end());
    return spots;
}

// `levels` starts with the stage of every plant of one kind, and each spot of that kind takes out
// what it needs. Whatever remains is spare. A kind that no spot wants is therefore surplus
// entirely, apart from plants in `roomed`.
std::set<std::string> BinRules::SurplusPlants(const MergeBoard& board,
                                              const std::vector<RoomPlantSpotConfig>& spots,
                                              const std::set<std::string>& roomed)
{
    // The shelves: the board's flowers by kind, kinds in the order they first appear.
    std::vector<int> kinds;
    std::map<int, std::vector<const UserPlantData*>> shelves;
    for (const int cell : board.PlantCells()) {
        const UserPlantData* plant = board.PlantAt(cell);
        if (plant == nullptr || plant->plantType == kPlantBooster) {
            continue;
        }
        if (shelves.count(plant->plantType) == 0) {
            kinds.push_back(plant->plantType);
        }
        shelves[plant->plantType].push_back(plant);
    }
    std::set<std::string> surplus;
    for (const int kind : kinds) {
        const std::vector<const UserPlantData*>& shelf = shelves[kind];
        std::vector<int> levels;
        for (const UserPlantData* p : shelf) {
            levels.push_back(p->currentStage);
        }
        for (const RoomPlantSpotConfig& spot : spots) {
            if (spot.plantType != kind) {
                continue;
            }
            const bool exact = std::any_of(shelf.begin(), shelf.end(), [&spot](const UserPlantData* p) {
                return p->currentStage == spot.plantStage;
            });
            if (exact) {
                RemoveOne(levels, spot.plantStage);
                continue;
            }
            // Without an exact plant, the spot reserves lower ones that can merge toward it. Start
            // stage 3, final stage 5 and a count of 3 give the queue 3, 3, 4. Only the owned
            // stages used matter here; the rest of the queue is discarded.
            std::vector<int> queue = PlantQueue::GetQueue(spot.queueConfig.startStage, spot.plantStage,
                                                          spot.queueConfig.plantsCount);
            const std::vector<int> used =
                PlantQueue::UpdateQueue(queue, levels, spot.queueConfig.startStage, spot.plantStage);
            for (const int stage : used) {
                RemoveOne(levels, stage);
            }
        }
        for (const UserPlantData* p : shelf) {
            // UpdateQueue sorts `levels`, so its positions no longer match the shelf and plants
            // are matched by stage value. With two plants of stage 2 and one 2 left, the first on
            // the shelf becomes surplus. A plant in `roomed` is passed over without using up the
            // entry, which then goes to the next plant of that stage.
            const bool left = std::find(levels.begin(), levels.end(), p->currentStage) != levels.end();
            if (left && roomed.count(p->plantId) == 0) {
                surplus.insert(p->plantId);
                RemoveOne(levels, p->currentStage);
            }
        }
    }
    return surplus;
}

// A booster may go only when no cell is free, whatever the spots need; a flower must be surplus.
bool BinRules::DestroyCheck(const MergeBoard& board, const UserPlantData& plant,
                            const std::vector<RoomPlantSpotConfig>& spots)
{
    if (plant.plantType == kPlantBooster) {
        return board.GetNumberOfFreeCells() == 0;
    }
    return SurplusPlants(board, spots).count(plant.plantId) != 0;
}

// Picks the surplus flower of the lowest stage, or nothing when there is none; boosters are not
// candidates.
std::optional<std::string> BinRules::GetPlantToDestroy(const MergeBoard& board,
                                                       const std::vector<RoomPlantSpotConfig>& spots)
{
    const std::set<std::string> surplus = SurplusPlants(board, spots);
    const UserPlantData* best = nullptr;
    // Kinds in the order they first appear, plants in board order within each.
    std::vector<int> kinds;
    for (const int cell : board.PlantCells()) {
        const UserPlantData* p = board.PlantAt(cell);
        if (p != nullptr && p->plantType != kPlantBooster &&
            std::find(kinds.begin(), kinds.end(), p->plantType) == kinds.end()) {
            kinds.push_back(p->plantType);
        }
    }
    for (const int kind : kinds) {
        for (const int cell : board.PlantCells()) {
            const UserPlantData* p = board.PlantAt(cell);
            // The strict comparison keeps the first plant found on a tie, so kind order decides
            // before cell order. With tulip 3, cactus 1 and tulip 1 on the board in that order,
            // the tulip of stage 1 wins.
            if (p != nullptr && p->plantType == kind && surplus.count(p->plantId) != 0 &&
                (best == nullptr || p->currentStage < best->currentStage)) {
                best = p;
            }
        }
    }
    return best != nullptr ? std::optional<std::string>(best->plantId) : std::nullopt;
}

bool BinRules::IsShown(const MergeBoard& board, const std::vector<RoomPlantSpotConfig>& spots,
                       const BinConfig& config)
{
    const bool anySurplus = !SurplusPlants(board, spots).empty();
    // On a full board showBinOnlyWhenFull plays no part, and one booster is enough to show the
    // bin, in step with DestroyCheck.
    if (board.GetNumberOfFreeCells() == 0) {
        bool anyBooster = false;
        for (const int cell : board.PlantCells()) {
            const UserPlantData* p = board.PlantAt(cell);
            anyBooster = anyBooster || (p != nullptr && p->plantType == kPlantBooster);
        }
        return anySurplus || anyBooster;
    }
    return anySurplus && !config.showBinOnlyWhenFull;
}

}  // namespace Game::Merge
