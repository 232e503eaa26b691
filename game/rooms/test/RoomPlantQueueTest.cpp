// The greenhouse's queue arithmetic as the room rules use it: the plants
// handed out toward a room spot, and whether owned plants provide a spot.
#include "game/merge/PlantQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Game::Merge::PlantQueue;

TEST(RoomPlantQueueTest, AQueueHasTheClampedCountOfPlantsWorthOneSpotPlant)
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
        const std::vector<int> queue = PlantQueue::GetQueue(c.start, c.end, c.count);
        EXPECT_EQ(queue, c.queue) << c.start << ".." << c.end << " x" << c.count;
        // Independently: the worth adds up to one plant of the end stage.
        int worth = 0;
        for (const int stage : queue) {
            worth += 1 << (stage - std::min(c.start, c.end));
        }
        EXPECT_EQ(worth, 1 << std::max(c.end - c.start, 0));
    }
    // A gap wider than a queue may hold is cut down instead of growing without bound.
    EXPECT_LE(PlantQueue::GetQueue(1, 40, 1 << 30).size(), static_cast<std::size_t>(PlantQueue::kMaxEntries));
}

TEST(RoomPlantQueueTest, OwnedPlantsTakeTheirPlaceInTheQueue)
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
        std::vector<int> queue = PlantQueue::GetQueue(1, 4, 4);
        std::vector<int> owned = c.owned;
        EXPECT_EQ(PlantQueue::UpdateQueue(queue, owned, 1, 4), c.used);
        EXPECT_EQ(queue, c.left);
    }
}

TEST(RoomPlantQueueTest, LowerPlantsCombineIntoASpotPlantOnlyWhenTheyAreWorthIt)
{
    std::vector<int> stages{1, 1};
    EXPECT_FALSE(PlantQueue::FindCombination(stages, 2, 1, false)) << "one of each stage is kept";
    EXPECT_EQ(stages, (std::vector<int>{1, 1}));
    EXPECT_TRUE(PlantQueue::FindCombination(stages, 2, 1, true));
    EXPECT_TRUE(stages.empty());

    // Owned stages of the spot's kind, toward a stage-3 spot handed out from stage 1.
    const struct {
        std::vector<int> owned;
        bool provides;
    } cases[] = {
        {{1, 1, 2}, true}, {{1, 2}, false},          {{4}, false}, {{3}, true},
        {{2, 2}, true},    {{0, 0, 0, 0, 2}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlantQueue::CombineCheck(c.owned, 3, 1), c.provides) << ::testing::PrintToString(c.owned);
    }
    // A spot below its start stage is worth nothing, so nothing lower provides it.
    EXPECT_FALSE(PlantQueue::CombineCheck({1}, 2, 3));
}
