// The busiest shipped levels played headless by their recorded replays on
// the whole game, counting the allocations (operator new and the C
// allocation functions) the game makes in its steady frames: from one second
// after the level is set up to its outcome, the outcome's frame left out.
// Each level has a budget of allocations for all those frames together; the
// bursts, drops and balls a level plays are made while it is set up.
// level_play_bench --level=<name> --trace lists where the allocations are.
#include "AllocationCounter.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 60;

struct Budget {
    const char* level;
    long allocations;  // over all the steady frames
};

void PrintTo(const Budget& budget, std::ostream* out)
{
    *out << budget.level;
}

class LevelAllocationTest : public ::testing::TestWithParam<Budget> {};

TEST_P(LevelAllocationTest, TheSteadyFramesOfALevelStayWithinTheirAllocationBudget)
{
    const Budget& budget = GetParam();
    std::string error;
    const auto replay =
        pbtest::Replay::Load(std::string(PINBLOOM_REPLAYS_DIR) + "/" + budget.level + ".json", error);
    ASSERT_TRUE(replay) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    // Frame n's allocations: from the moment the replay has given frame n's
    // inputs to the start of frame n + 1 (the replay's own work left out).
    std::vector<long> frames;
    frames.reserve(20000);
    long givenAt = 0;
    options.onInputsGiven = [&](int) { givenAt = pbtest::AllocationCount(); };
    options.onFrame = [&](int frame) {
        const long now = pbtest::AllocationCount();
        if (frame > 0 && frames.size() < frames.capacity()) {
            frames.push_back(now - givenAt);
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    ASSERT_TRUE(result.Meets(*replay)) << result.outcome;
    const auto outcome = static_cast<std::size_t>(std::lround(result.seconds * kFramesPerSecond));
    ASSERT_LE(outcome, frames.size());
    ASSERT_GT(outcome, static_cast<std::size_t>(2 * kFramesPerSecond));
    long allocations = 0;
    for (std::size_t frame = kFramesPerSecond; frame < outcome; ++frame) {
        allocations += frames[frame];
    }
    EXPECT_LE(allocations, budget.allocations) << budget.level << ": " << allocations << " allocations in "
                                               << outcome - kFramesPerSecond << " steady frames";
}

// The budgets are what the levels reach now: the analytics events and the
// settings written when the pot fills, and the tweens of pulled pins.
INSTANTIATE_TEST_SUITE_P(BusiestLevels, LevelAllocationTest,
                         ::testing::Values(Budget{"Bonus_Level_2", 78}, Budget{"Level_72", 248},
                                           Budget{"Level_26", 78}),
                         [](const auto& param) { return std::string(param.param.level); });

}  // namespace
