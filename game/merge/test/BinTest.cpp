// Which plants the bin takes: those no open room spot needs, boosters only
// on a full board.
#include "game/merge/Bin.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Game::Merge;

namespace {

RoomPlantSpotConfig Spot(int type, int stage, int start = 1, int count = 4)
{
    RoomPlantSpotConfig spot;
    spot.plantType = type;
    spot.plantStage = stage;
    spot.queueConfig = {start, count, 5};
    return spot;
}

class BinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    struct P {
        std::string id;
        int type;
        int stage;
    };
    // The plants on cells 0, 1, ... of a board of `cells` cells.
    MergeBoard& Board(const std::vector<P>& list, int cells = 8)
    {
        nlohmann::json records = nlohmann::json::array();
        int cell = 0;
        for (const P& p : list) {
            records.push_back({{"plantId", p.id},
                               {"currentStage", p.stage},
                               {"addedUiStage", 0},
                               {"unlocked", true},
                               {"index", cell++},
                               {"plantType", p.type},
                               {"queueDemonstrated", false}});
        }
        eng::SettingsStore::Main().SetString("UserPlants",
                                             nlohmann::json{{"userPlantsData", records}}.dump());
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        board = std::make_unique<MergeBoard>(*plants, cells);
        board->PlaceSavedPlants();
        return *board;
    }

    eng::ManualClock clock;
    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<MergeBoard> board;
};

TEST_F(BinTest, SurplusPlantsAreThoseNoOpenSpotNeeds)
{
    struct Case {
        const char* name;
        std::vector<P> plants;
        std::vector<RoomPlantSpotConfig> spots;
        std::set<std::string> surplus;
    };
    const std::vector<Case> cases = {
        {"no spot for the kind: all surplus", {{"a", 7, 1}, {"b", 7, 2}}, {Spot(0, 4)}, {"a", "b"}},
        // Of equal plants beyond what the spots need, the earliest on the board is the surplus one.
        {"an exact plant is needed, its twin is not", {{"a", 7, 4}, {"b", 7, 4}}, {Spot(7, 4)}, {"a"}},
        // Queue 1 1 2 3 toward tulip 4: a 1 and a 2 count toward it, the second 2 does not.
        {"plants toward the spot's queue are needed",
         {{"a", 7, 1}, {"b", 7, 2}, {"c", 7, 2}},
         {Spot(7, 4)},
         {"b"}},
        {"a plant above the spot's stage is surplus", {{"a", 7, 5}}, {Spot(7, 4)}, {"a"}},
        {"boosters are never on a shelf", {{"a", 200, -1}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BinRules::SurplusPlants(Board(c.plants), c.spots), c.surplus);
    }
    // A plant on its way to a room always counts as needed.
    EXPECT_EQ(BinRules::SurplusPlants(Board({{"a", 7, 1}, {"b", 7, 1}}), {}, {"a"}),
              (std::set<std::string>{"b"}));
}

TEST_F(BinTest, ABoosterGoesInOnlyOnAFullBoardAndTheBinShowsThen)
{
    MergeBoard& free = Board({{"boost", 200, -1}, {"a", 7, 4}}, 3);
    EXPECT_FALSE(BinRules::DestroyCheck(free, *free.PlantAt(0), {Spot(7, 4)}));
    EXPECT_FALSE(BinRules::IsShown(free, {Spot(7, 4)}, BinConfig{}));
    MergeBoard& full = Board({{"boost", 200, -1}, {"a", 7, 4}}, 2);
    EXPECT_TRUE(BinRules::DestroyCheck(full, *full.PlantAt(0), {Spot(7, 4)}));
    EXPECT_TRUE(BinRules::IsShown(full, {Spot(7, 4)}, BinConfig{false, true, 0}));
    // Surplus plants with free cells: shown unless the bin only shows on a full board.
    MergeBoard& surplus = Board({{"a", 7, 1}}, 3);
    EXPECT_TRUE(BinRules::IsShown(surplus, {}, BinConfig{false, false, 0}));
    EXPECT_FALSE(BinRules::IsShown(surplus, {}, BinConfig{false, true, 0}));
}

TEST_F(BinTest, OpenSpotsComeFromTheUnlockedRoomsLessWhatTheyHold)
{
    GreenhouseRoom first;
    first.roomId = "first";
    first.spots = {Spot(0, 3), Spot(2, 3), Spot(3, 3)};
    first.plantsInRoom = {{0, 3, 0, 0}, {9, 1, 0, -1}};  // the daisy fills its spot; one plant fills none
    GreenhouseRoom second;
    second.roomId = "second";
    second.spots = {Spot(4, 3)};
    const ConfigGreenhouseRooms rooms({first, second}, {});
    // One stray plant stands for an unfilled spot (the last one stays); the locked second room is not open.
    const std::vector<RoomPlantSpotConfig> spots = BinRules::GetPlantSpots(rooms);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].plantType, 3);
}

TEST_F(BinTest, TheHandPointsAtTheLowestSurplusPlant)
{
    MergeBoard& b = Board({{"a", 7, 3}, {"b", 0, 2}, {"c", 7, 1}, {"d", 0, 1}});
    EXPECT_EQ(BinRules::GetPlantToDestroy(b, {}), std::optional<std::string>("c"));
    EXPECT_EQ(BinRules::GetPlantToDestroy(Board({{"a", 7, 4}}), {Spot(7, 4)}), std::nullopt);
}

}  // namespace
