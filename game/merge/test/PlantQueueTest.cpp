// The queue of stages handed out toward a room spot and what owned plants take out of it.
#include "game/merge/PlantQueue.h"

#include <gtest/gtest.h>

#include <vector>

using Game::Merge::PlantQueue;

// Checks the arithmetic of merging, where two plants of one stage make one of the next. GetQueue
// splits a target plant into stages, while FindCombination and UpdateQueue take entries out of the
// caller's queue in place.
TEST(PlantQueueTest, TheQueueAddsUpToOnePlantOfTheSpotsStage)
{
    struct Case {
        int start, end, count;
        std::vector<int> queue;
    };
    // In stage-1 units, 1 1 2 3 weighs 1+1+2+4 = 8, one plant of stage 4. A larger count splits
    // high stages, up to eight ones; a smaller one still yields the shortest full chain, as 2 to 5
    // with count 3 gives four entries.
    const std::vector<Case> cases = {
        {1, 4, 4, {1, 1, 2, 3}},
        {1, 4, 5, {1, 1, 2, 2, 2}},
        {1, 4, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 5, 6, {1, 1, 2, 3, 3, 3}},
        {2, 5, 3, {2, 2, 3, 4}},
        {3, 5, 4, {3, 3, 3, 3}},
        {1, 4, 99, {1, 1, 1, 1, 1, 1, 1, 1}},
        {4, 4, 3, {4}},
        {5, 3, 3, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.count);
        EXPECT_EQ(PlantQueue::GetQueue(c.start, c.end, c.count), c.queue);
    }
}

TEST(PlantQueueTest, AHugeSpreadOrCountStaysBounded)
{
    const std::vector<int> queue = PlantQueue::GetQueue(1, 40, 2'000'000'000);
    EXPECT_LE(queue.size(), static_cast<std::size_t>(PlantQueue::kMaxEntries));
    EXPECT_FALSE(queue.empty());
}

TEST(PlantQueueTest, OwnedPlantsTakeTheirPlaceInTheQueue)
{
    struct Case {
        std::vector<int> owned;
        std::vector<int> left;
        std::vector<int> used;
    };
    // Lower stages are served first: with 2 and 1 owned, the 1 takes a 1, then the 2 takes the 2,
    // leaving 1 3. A stage above the spot's 4 takes nothing.
    const std::vector<Case> cases = {
        {{2}, {2, 3}, {2}},       {{3}, {3}, {3}},         {{4}, {}, {4}},
        {{2, 1}, {1, 3}, {1, 2}}, {{5}, {1, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> queue = {1, 1, 2, 3};
        std::vector<int> owned = c.owned;
        const std::vector<int> used = PlantQueue::UpdateQueue(queue, owned, 1, 4);
        EXPECT_EQ(queue, c.left);
        EXPECT_EQ(used, c.used);
    }
}

TEST(PlantQueueTest, ACombinationKeepsOneOfEachStageUnlessFull)
{
    std::vector<int> ones = {1, 1};
    EXPECT_FALSE(PlantQueue::FindCombination(ones, 2, 1, false));
    EXPECT_EQ(ones.size(), 2u);
    EXPECT_TRUE(PlantQueue::FindCombination(ones, 2, 1, true));
    EXPECT_TRUE(ones.empty());
    // Four zeros would add up to stage 2, but entries below the start stage 1 do not count.
    std::vector<int> below = {0, 0, 0, 0};
    EXPECT_FALSE(PlantQueue::FindCombination(below, 2, 1, true));
}
