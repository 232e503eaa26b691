#pragma once

// The difficulty measure of the level set and the rules it must meet: every
// listed and bonus level is played headless many times (the greedy plays, seeded
// random plays, its recorded win with each input moved in time, the recorded
// win cut short to see whether a pause loses it), and the results are written
// as a table and a plot and checked against the rules.

#include "LevelReplay.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace levelsolve {

// Plays replays (each in a fresh game) and returns their results in order.
using PlayBatch = std::function<std::vector<pbtest::ReplayResult>(const std::vector<pbtest::Replay>& replays,
                                                                  double settleSeconds, bool probe)>;

struct MeasureOptions {
    int randomPlays = 20;
    // The quick measure (CI): the timing scans take a few shifts instead of every frame.
    bool quick = false;
    bool verbose = false;           // print every play with its inputs and outcome
    std::vector<std::string> only;  // the levels to measure; empty: all
    std::filesystem::path replays;  // tests/replays
    // Recorded wins read in place of those of tests/replays where this folder
    // holds one (empty: none); the rules check's own test plays old ones.
    std::filesystem::path replayOverrides;
    std::filesystem::path sources;     // tools/levelgen/levels (the levels' notes)
    std::filesystem::path table;       // a Markdown table to write (empty: none)
    std::filesystem::path plot;        // an SVG plot of the curve to write (empty: none)
    std::filesystem::path shortfalls;  // the file of levels known to miss the rules (empty: no check)
};

// Measures the levels, writes what the options ask for and, with a file of
// shortfalls, checks the rules. 0 when the rules hold (or none were checked).
int Measure(const MeasureOptions& options, const PlayBatch& play);

}  // namespace levelsolve
