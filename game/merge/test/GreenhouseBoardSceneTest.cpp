// The board's hints in the built scene: the partners of a dragged plant
// light up, the lowest pair sparkles and moves on after a merge, and a merge
// swirls one set of leaves.
#include "GreenhouseScene.h"

#include <nlohmann/json.hpp>

namespace {

using namespace greenhouse_test;

std::string Saved(const std::vector<std::tuple<std::string, int, int, int>>& plants)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, type, stage, cell] : plants) {
        list.push_back({{"plantId", id},
                        {"currentStage", stage},
                        {"addedUiStage", 0},
                        {"unlocked", true},
                        {"index", cell},
                        {"plantType", type},
                        {"queueDemonstrated", true}});
    }
    return nlohmann::json{{"userPlantsData", list}}.dump();
}

int Swirls()
{
    return static_cast<int>(eng::World::Main().FindObjectsOfType<MergeTornado>().size());
}

class GreenhouseBoardSceneTest : public GreenhouseScene {};

TEST_F(GreenhouseBoardSceneTest, HintsLightThePartnersAndTheLowestPairAndAMergeSwirlsOnce)
{
    Start(14, Saved({{"d1", 0, 1, 0}, {"d2", 0, 1, 1}, {"t1", 7, 3, 2}, {"t2", 7, 3, 3}, {"t3", 7, 2, 4}}));
    auto* grid = eng::World::Main().FindObjectOfType<GreenhouseGrid>();
    ASSERT_NE(grid, nullptr);
    Frames(2);
    EXPECT_TRUE(grid->IsShining("d1"));
    EXPECT_TRUE(grid->IsShining("d2"));
    EXPECT_FALSE(grid->IsShining("t1"));

    grid->DragStart();
    grid->HighlightPartners("t1");
    EXPECT_TRUE(grid->IsHighlighted("t2"));
    EXPECT_FALSE(grid->IsHighlighted("t3"));
    EXPECT_FALSE(grid->IsHighlighted("d1"));
    grid->DragStop();
    EXPECT_FALSE(grid->IsHighlighted("t2"));

    // The daisies merge: one swirl while they meet, none after.
    auto* dragged = grid->PlantObject("d1")->GetComponent<GreenhousePlant>();
    grid->Drop(*dragged, 1);
    Frames(3);
    EXPECT_EQ(Swirls(), 1);
    Frames(30);
    EXPECT_EQ(Swirls(), 0);
    ASSERT_EQ(grid->PlantObject("d1"), nullptr);
    // The tulips of stage 3 are now the lowest pair.
    Frames(2);
    EXPECT_TRUE(grid->IsShining("t1"));
    EXPECT_TRUE(grid->IsShining("t2"));
    EXPECT_FALSE(grid->IsShining("d2"));
}

}  // namespace
