/*
 * Checks the arithmetic that hands out plants toward a room spot and decides whether owned plants
 * already provide it. Two plants of one stage are worth one of the next, so a plant's worth
 * doubles with each stage. GetQueue builds a queue worth one spot plant, UpdateQueue lets owned
 * plants replace part of it, and FindCombination and CombineCheck ask whether lower plants add up
 * to the spot's.
 */
#include "game/rooms/RoomPlantUtility.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <numeric>

using Game::Rooms::OwnedPlant;
using Game::Rooms::RoomPlantUtility;

namespace {

// Sets just the kind, the stage and the start stage; other fields keep their defaults.
Game::Config::RoomPlantSpotConfig Spot(int type, int stage, int start)
{
    Game::Config::RoomPlantSpotConfig spot;
    spot.plantType = type;
    spot.plantStage = stage;
    spot.queueConfig.startStage = start;
    return spot;
}

}  // namespace

TEST(RoomPlantUtilityTest, AQueueHasTheClampedCountOfPlantsWorthOneSpotPlant)
{
    const struct {
        int start, end, count;
        std::vector<int> queue;
    } cases[] = {
        {1, 4, 4, {1, 1, 2, 3}},
        {1, 4, 5, {1, 1, 2, 2, 2}},
        {1, 4, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 5, 6, {1, 1, 2, 3, 3, 3}},
        {2, 5, 3, {2, 2, 3, 4}},  // raised to end - start + 1
        {3, 5, 4, {3, 3, 3, 3}},
        {1, 3, 100, {1, 1, 1, 1}},  // lowered to 2^(end - start)
        {4, 4, 3, {4}},
        {5, 3, 2, {3}},
    };
    for (const auto& c : cases) {
        const std::vector<int> queue = RoomPlantUtility::GetQueue(c.start, c.end, c.count);
        EXPECT_EQ(queue, c.queue) << c.start << ".." << c.end << " x" << c.count;
        // Independently: the worth adds up to one plant of the end stage.
        int worth = 0;
        for (const int stage : queue) {
            // For 1..4 with five plants, 1, 1, 2, 2, 2 give 1 + 1 + 2 + 2 + 2 = 8 = 2^3. Taking
            // the lower of start and end keeps the shift at zero for 5..3, where the queue is one
            // plant of stage 3.
            worth += 1 << (stage - std::min(c.start, c.end));
        }
        EXPECT_EQ(worth, 1 << std::max(c.end - c.start, 0));
    }
    // A gap wider than a queue may hold is cut down instead of growing without bound.
    eng::Log::SetStderrEnabled(false);
    EXPECT_LE(RoomPlantUtility::GetQueue(1, 40, 1 << 30).size(),
              1u << Game::Config::RoomsConfig::kMaxStageGap);
    eng::Log::SetStderrEnabled(true);
}

TEST(RoomPlantUtilityTest, OwnedPlantsTakeTheirPlaceInTheQueue)
{
    const struct {
        std::vector<int> owned;
        std::vector<int> left;
        std::vector<int> used;
    } cases[] = {
        {{2}, {2, 3}, {2}},       {{3}, {3}, {3}},         {{4}, {}, {4}},
        {{2, 1}, {1, 3}, {1, 2}}, {{5}, {1, 1, 2, 3}, {}},  // above the spot's stage
        {{0}, {1, 1, 2, 3}, {}},                            // below the start stage
    };
    for (const auto& c : cases) {
        // The full queue is 1, 1, 2, 3, worth 8. What is left and what is used still add up to
        // that: owned 2 and 1 are worth 3 and leave 1 and 3, worth 5.
        std::vector<int> queue = RoomPlantUtility::GetQueue(1, 4, 4);
        std::vector<int> owned = c.owned;
        EXPECT_EQ(RoomPlantUtility::UpdateQueue(queue, owned, 1, 4), c.used);
        EXPECT_EQ(queue, c.left);
    }
}

TEST(RoomPlantUtilityTest, LowerPlantsCombineIntoASpotPlantOnlyWhenTheyAreWorthIt)
{
    std::vector<int> stages{1, 1};
    EXPECT_FALSE(RoomPlantUtility::FindCombination(stages, 2, 1, false)) << "one of each stage is kept";
    // A failed search leaves the list untouched, while a successful one removes the plants it
    // spends.
    EXPECT_EQ(stages, (std::vector<int>{1, 1}));
    EXPECT_TRUE(RoomPlantUtility::FindCombination(stages, 2, 1, true));
    EXPECT_TRUE(stages.empty());

    // A stage-3 spot from stage 1 is worth 4. Stages 1, 1, 2 reach it and 1, 2 make only 3; stages
    // above the spot or below the start add nothing.
    const struct {
        std::vector<int> owned;
        bool provides;
    } cases[] = {
        {{1, 1, 2}, true}, {{1, 2}, false}, {{4}, false},
        {{3}, true},       {{2, 2}, true},  {{0, 0, 0, 0, 2}, false},
    };
    for (const auto& c : cases) {
        std::vector<OwnedPlant> plants;
        for (const int stage : c.owned) {
            plants.push_back({7, stage});
        }
        // It has the spot's stage, so ignoring the kind would turn the false cases true.
        plants.push_back({8, 3});  // another kind never counts
        EXPECT_EQ(RoomPlantUtility::CombineCheck(plants, Spot(7, 3, 1)), c.provides)
            << ::testing::PrintToString(c.owned);
    }
}
