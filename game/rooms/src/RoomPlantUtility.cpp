/*
 * Does the arithmetic of merging plants, where two plants of one stage make one of the next, so a
 * plant's worth is a power of two counted from a start stage. GetQueue breaks a final stage into
 * smaller plants, and UpdateQueue takes out of such a queue what owned plants already cover, using
 * SumLine and FindCombination. No state is kept between calls; queues are edited in the caller's
 * vectors.
 */
#include "game/rooms/RoomPlantUtility.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Game::Rooms {

// Two to the power of the exponent, held at 2^30 to fit an int. A negative exponent gives a
// fraction that truncates to 0, which FindCombination uses to skip stages below the start stage.
int RoomPlantUtility::Worth(int exponent)
{
    if (exponent > 30) {
        return 1 << 30;
    }
    return static_cast<int>(std::pow(2.0f, static_cast<float>(exponent)));
}

std::vector<int> RoomPlantUtility::GetQueue(int start, int end, int count)
{
    if (end <= start) {
        return {end};
    }
    if (end - start > Config::RoomsConfig::kMaxStageGap) {
        eng::LogError("rooms", "A plant queue from stage " + std::to_string(start) + " to " +
                                   std::to_string(end) + " is too long; it starts at stage " +
                                   std::to_string(end - Config::RoomsConfig::kMaxStageGap));
        start = end - Config::RoomsConfig::kMaxStageGap;
    }
    const int lower = end - start + 1;
    const int upper = Worth(end - start);
    // The shortest queue splits one plant per stage, the longest splits everything down to the
    // start. From stage 1 to 4 that allows 4 to 8 entries.
    const int clamped = count < lower ? lower : (count > upper ? upper : count);
    std::vector<int> stages{end};
    stages.reserve(static_cast<std::size_t>(clamped));
    SplitStage(stages, end, start, clamped);
    std::sort(stages.begin(), stages.end());
    return stages;
}

void RoomPlantUtility::SplitStage(std::vector<int>& stages, int stage, int min, int limit)
{
    for (; stage > min; --stage) {
        const int equal = static_cast<int>(std::count(stages.begin(), stages.end(), stage));
        // Keeps room under the limit for one split at each lower stage. With min 1 and limit 5,
        // {4} becomes {3,3}, then {2,2,2,2}; stage 2 may then split only once, which gives
        // {1,1,2,2,2} after sorting.
        const int n = std::min(equal, min + limit + 1 - static_cast<int>(stages.size()) - stage);
        int replaced = 0;
        for (int& entry : stages) {
            if (replaced >= n) {
                break;
            }
            if (entry == stage) {
                entry = stage - 1;
                ++replaced;
            }
        }
        // The second halves are added after the scan, because growing the vector would invalidate
        // the loop above.
        for (int i = 0; i < replaced; ++i) {
            stages.push_back(stage - 1);
        }
        if (static_cast<int>(stages.size()) >= limit) {
            return;
        }
    }
}

// Gives the stage that the entries up to and including index count merge into. For {1,1,2,2,2} the
// first three reach 3, the next 2 waits in partial, and the last 2 lifts it to 3, so the result is
// 4.
int RoomPlantUtility::SumLine(const std::vector<int>& stages, int count)
{
    int sum = 0;
    int partial = 0;
    const int last = std::min(count, static_cast<int>(stages.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const int x = stages[static_cast<std::size_t>(i)];
        if (sum < 1) {
            sum = x;
        } else if (x == sum) {
            ++sum;
        } else if (x < sum) {
            const int v = partial == 0 ? x : (partial == x ? partial + 1 : partial);
            if (v == sum) {
                ++sum;
                partial = 0;
            } else {
                partial = v;
            }
        }
    }
    return sum;
}

std::vector<int> RoomPlantUtility::UpdateQueue(std::vector<int>& stages, std::vector<int>& existed,
                                               int startStage, int finalStage)
{
    std::sort(existed.begin(), existed.end());
    std::vector<int> used;
    for (const int owned : existed) {
        if (owned > finalStage || owned < startStage) {
            continue;
        }
        // Tries ever longer runs from the front of the queue, then a single equal entry, and falls
        // back on scattered entries only when the queue is exhausted.
        for (std::size_t i = 0;; ++i) {
            if (i >= stages.size()) {
                if (FindCombination(stages, owned, startStage, false)) {
                    used.push_back(owned);
                }
                break;
            }
            if (SumLine(stages, static_cast<int>(i)) == owned) {
                stages.erase(stages.begin(), stages.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                used.push_back(owned);
                break;
            }
            if (stages[i] == owned) {
                stages.erase(std::find(stages.begin(), stages.end(), owned));
                used.push_back(owned);
                break;
            }
        }
    }
    return used;
}

bool RoomPlantUtility::FindCombination(std::vector<int>& stages, int stage, int startStage, bool fullCombine)
{
    std::map<int, int> counts;
    for (const int s : stages) {
        ++counts[s];
    }
    long long need = Worth(stage - startStage);
    const int keep = fullCombine ? 0 : 1;
    std::map<int, int> taken;
    // Going from the largest stage down, powers of two fill the need exactly if they can at all.
    // For stage 4 from start 1 the need is 8, and {2,2,3} pays it as 4, 2 and 2.
    for (int s = stage - 1; s >= 1 && need >= 1; --s) {
        const auto it = counts.find(s);
        const int worth = Worth(s - startStage);
        if (it == counts.end() || it->second - keep < 1 || worth < 1) {
            continue;
        }
        for (int t = 0; t < it->second - keep && need >= worth; ++t) {
            need -= worth;
            ++taken[s];
        }
    }
    // The queue is still untouched here, so a failed search changes nothing.
    if (need > 0) {
        return false;
    }
    for (const auto& [s, n] : taken) {
        for (int t = 0; t < n; ++t) {
            stages.erase(std::find(stages.begin(), stages.end(), s));
        }
    }
    return true;
}

bool RoomPlantUtility::CombineCheck(const std::vector<OwnedPlant>& plants,
                                    const Config::RoomPlantSpotConfig& spot)
{
    std::vector<int> stages;
    for (const OwnedPlant& plant : plants) {
        if (plant.plantType != spot.plantType) {
            continue;
        }
        if (plant.currentStage == spot.plantStage) {
            return true;
        }
        stages.push_back(plant.currentStage);
    }
    const std::size_t before = stages.size();
    // A target below the start stage has a need of 0 and succeeds without taking a plant, so the
    // size must also have shrunk.
    return FindCombination(stages, spot.plantStage, spot.queueConfig.startStage, true) &&
           stages.size() < before;
}

}  // namespace Game::Rooms
