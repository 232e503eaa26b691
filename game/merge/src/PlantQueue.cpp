/*
 * Plans which plant stages to hand out so that merging them reaches a target stage, and strikes
 * off the plan what the player already owns. Two plants of one stage make one of the next, so a
 * stage is worth a power of two counted from the start stage. GetQueue builds the sorted plan, and
 * UpdateQueue then consumes it with the help of SumLine and FindCombination.
 */
#include "game/merge/PlantQueue.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Game::Merge {

namespace {

// 2^(s), computed in single precision and truncated, as the worth rule says;
// negative exponents are worth 0.
int Worth(int exponent)
{
    // The cap of 30 below keeps the result inside an int, since 2^31 would not fit.
    if (exponent < 0) {
        return 0;
    }
    return static_cast<int>(std::pow(2.0f, static_cast<float>(std::min(exponent, 30))));
}

// Splits entries into pairs one stage lower, which keeps the total worth the same. With {5}, min 3
// and limit 3 it makes {4, 4}, then splits a single 4 and ends with {3, 4, 3}.
void SplitStage(std::vector<int>& stages, int stage, int min, int limit)
{
    while (stage > min) {
        const int k = static_cast<int>(std::count(stages.begin(), stages.end(), stage));
        // Leaves room for at least one more split at each lower stage down to min, so the list
        // does not fill up before it gets there.
        const int n = std::min(k, min + limit + 1 - static_cast<int>(stages.size()) - stage);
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
        for (int i = 0; i < n; ++i) {
            stages.push_back(stage - 1);
        }
        if (static_cast<int>(stages.size()) >= limit) {
            return;
        }
        --stage;
    }
}

}  // namespace

std::vector<int> PlantQueue::GetQueue(int start, int end, int count)
{
    if (end <= start) {
        return {end};
    }
    end = std::min(end, start + kMaxSpread);
    const int lower = end - start + 1;
    const int upper = std::min(Worth(end - start), kMaxEntries);
    // std::clamp needs low <= high, and kMaxEntries could push upper below lower.
    count = std::clamp(count, lower, std::max(lower, upper));
    std::vector<int> stages{end};
    SplitStage(stages, end, start, count);
    std::sort(stages.begin(), stages.end());
    return stages;
}

// Merges the entries 0 to count, count included, from left to right; r holds a smaller merge still
// waiting to match s. {4, 3, 3} gives s = 4, then r = 3, then the second 3 makes a 4 that lifts s
// to 5.
int PlantQueue::SumLine(const std::vector<int>& stages, int count)
{
    int s = 0;
    int r = 0;
    for (int i = 0; i <= count && i < static_cast<int>(stages.size()); ++i) {
        const int x = stages[static_cast<std::size_t>(i)];
        if (s < 1) {
            s = x;
        } else if (x == s) {
            ++s;
        } else if (x < s) {
            const int v = r == 0 ? x : (r == x ? r + 1 : r);
            if (v == s) {
                ++s;
                r = 0;
            } else {
                r = v;
            }
        }
    }
    return s;
}

// Pays for one plant of the wanted stage with lower ones, largest first, and erases them only if
// the full worth is met. Without fullCombine one plant of each stage stays: for stage 5 from start
// 3, {3, 3, 3, 4, 4} pays 2 + 1 + 1 and leaves {3, 4}.
bool PlantQueue::FindCombination(std::vector<int>& stages, int stage, int startStage, bool fullCombine)
{
    std::map<int, int> counts;
    for (int s : stages) {
        ++counts[s];
    }
    int need = Worth(stage - startStage);
    const int keep = fullCombine ? 0 : 1;
    std::map<int, int> taken;
    for (int s = stage - 1; s >= 1 && need >= 1; --s) {
        const int have = counts.count(s) != 0 ? counts[s] : 0;
        const int worth = Worth(s - startStage);
        if (have - keep < 1 || worth <= 0) {
            continue;
        }
        for (int t = 0; t < have - keep && need >= worth; ++t) {
            need -= worth;
            ++taken[s];
        }
    }
    if (need > 0) {
        return false;
    }
    for (const auto& [s, n] : taken) {
        int left = n;
        for (auto it = stages.begin(); it != stages.end() && left > 0;) {
            if (*it == s) {
                it = stages.erase(it);
                --left;
            } else {
                ++it;
            }
        }
    }
    return true;
}

bool PlantQueue::CombineCheck(std::vector<int> ownedStages, int stage, int startStage)
{
    if (std::find(ownedStages.begin(), ownedStages.end(), stage) != ownedStages.end()) {
        return true;
    }
    const std::size_t before = ownedStages.size();
    // A stage below startStage needs nothing and would succeed without taking a plant, so the list
    // must also have shrunk. The list is a copy, so the caller's plants stay.
    return FindCombination(ownedStages, stage, startStage, true) && ownedStages.size() < before;
}

// Sorts existed in place and lets each owned stage strike its share from the plan, low stages
// first. With {3, 3, 4}, an owned 4 equals the merged first two entries and leaves {4}. If neither
// a leading run nor a single entry matches, a combination from anywhere in the plan is tried.
std::vector<int> PlantQueue::UpdateQueue(std::vector<int>& stages, std::vector<int>& existed, int startStage,
                                         int finalStage)
{
    std::sort(existed.begin(), existed.end());
    std::vector<int> used;
    for (int s : existed) {
        if (s > finalStage || s < startStage) {
            continue;
        }
        for (std::size_t i = 0;; ++i) {
            if (i >= stages.size()) {
                if (FindCombination(stages, s, startStage, false)) {
                    used.push_back(s);
                }
                break;
            }
            if (SumLine(stages, static_cast<int>(i)) == s) {
                stages.erase(stages.begin(), stages.begin() + static_cast<std::ptrdiff_t>(i + 1));
                used.push_back(s);
                break;
            }
            if (stages[i] == s) {
                stages.erase(std::find(stages.begin(), stages.end(), s));
                used.push_back(s);
                break;
            }
        }
    }
    return used;
}

}  // namespace Game::Merge
