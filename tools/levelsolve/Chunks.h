#pragma once

// The check of the chunks the game composes levels from: every chunk is
// played on its own (framed by a reference start and end chunk where it
// needs them) and must be won, and for a sample of level numbers past the
// list's end the composed level must be won by some input and not by the
// greedy play (every pin at once).

#include "Difficulty.h"

#include <string>
#include <vector>

namespace levelsolve {

struct ChunkCheckOptions {
    int seeds = 50;                 // composed levels to check, from the first number past the list
    bool alone = true;              // play every chunk on its own
    std::vector<std::string> only;  // the chunks to play on their own; empty: all
    bool verbose = false;           // print every play with its inputs and outcome
};

// 0 when every chunk and every sampled composed level passes.
int CheckChunks(const ChunkCheckOptions& options, const PlayBatch& play);

}  // namespace levelsolve
