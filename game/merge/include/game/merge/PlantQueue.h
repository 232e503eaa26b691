#pragma once

#include <vector>

namespace Game::Merge {

// The arithmetic of handing out plants toward a room spot: merging two
// plants of one stage gives one of the next, so a plant of stage s is worth
// 2^(s - start) plants of the start stage. Queues are ascending lists of
// stages, one entry per plant still to hand out.
class PlantQueue {
public:
    // The most entries a queue may hold, and the widest stage spread: a
    // configuration outside them is refused where it is read.
    static constexpr int kMaxEntries = 256;
    static constexpr int kMaxSpread = 16;

    // The ascending stages that merge into one plant of `end` when handed out
    // from `start`: `count` entries, clamped to end - start + 1 ..
    // 2^(end - start) (and to kMaxEntries); just `end` when end <= start.
    static std::vector<int> GetQueue(int start, int end, int count);
    // Takes out of `stages` what the owned stages cover (each owned stage in
    // start..final replaces the shortest prefix that merges into it, else an
    // equal entry, else lower entries that combine into it); returns the
    // owned stages used. Sorts `existed`.
    static std::vector<int> UpdateQueue(std::vector<int>& stages, std::vector<int>& existed, int startStage,
                                        int finalStage);
    // The stage reached by merging the first count + 1 entries in order.
    static int SumLine(const std::vector<int>& stages, int count);
    // Whether lower entries can make one plant of `stage`; removes them on
    // success. Without fullCombine one entry of every stage stays.
    static bool FindCombination(std::vector<int>& stages, int stage, int startStage, bool fullCombine);
    // Whether owned plants of one kind (their stages) provide one plant of
    // `stage`: one of that stage, or lower ones worth at least one together.
    static bool CombineCheck(std::vector<int> ownedStages, int stage, int startStage);
};

}  // namespace Game::Merge
