// Plants ready for a room, and what happens when the rooms take one or not.
#include "game/merge/RoomSending.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Game::Merge;

namespace {

// Rooms that take a plant when told to, and remember what they were offered.
class FakeRooms final : public IGreenhouseRooms {
public:
    std::vector<GreenhouseRoom> ProgressRooms() const override { return {}; }
    std::vector<GreenhouseRoom> ChallengeRooms() const override { return {}; }
    std::string CurrentRoomId() const override { return "kitchen"; }
    int LastOpenProgressRoom() const override { return 0; }
    int LastOpenChallengeRoom() const override { return -1; }
    // The offer is recorded before the answer, so a refused plant shows up in the list as well as
    // an accepted one.
    bool AddPlantToRoom(const RoomPlantData& plant) override
    {
        offered.push_back(plant);
        return takes;
    }
    bool takes = false;
    std::vector<RoomPlantData> offered;
};

// An open spot of the given type and stage; the queue is the same for each, so the spots differ in
// those two values alone.
RoomPlantSpotConfig Spot(int type, int stage)
{
    RoomPlantSpotConfig spot;
    spot.plantType = type;
    spot.plantStage = stage;
    spot.queueConfig = {1, 4, 5};
    return spot;
}

class RoomSendingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
        // Three plants in cells 0 to 2: one that fits the type 7, stage 4 spot, one of the same
        // type a stage short, and one whose type and stage match neither spot.
        const nlohmann::json records = nlohmann::json::array({
            {{"plantId", "tulip4"},
             {"currentStage", 4},
             {"addedUiStage", 1},
             {"unlocked", true},
             {"index", 0},
             {"plantType", 7},
             {"queueDemonstrated", true}},
            {{"plantId", "tulip3"},
             {"currentStage", 3},
             {"addedUiStage", 0},
             {"unlocked", true},
             {"index", 1},
             {"plantType", 7},
             {"queueDemonstrated", true}},
            {{"plantId", "boost"},
             {"currentStage", -1},
             {"addedUiStage", 0},
             {"unlocked", true},
             {"index", 2},
             {"plantType", 200},
             {"queueDemonstrated", true}},
        });
        // The save has to be written before LoadData, which fills the plants from it; the board
        // then places those plants, and they can be marked ready after that.
        eng::SettingsStore::Main().SetString("UserPlants",
                                             nlohmann::json{{"userPlantsData", records}}.dump());
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        board = std::make_unique<MergeBoard>(*plants, 8);
        board->PlaceSavedPlants();
        RoomSending::UpdateReadyPlants(*board, {Spot(7, 4), Spot(0, 2)});
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    // Reads the ids from the stored text rather than from PlantsData, so a change that was made in
    // memory but not saved would fail the test. The ids come back in their saved order.
    std::vector<std::string> StoredIds() const
    {
        std::vector<std::string> ids;
        const nlohmann::json root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
        for (const auto& p : root.at("userPlantsData")) {
            ids.push_back(p.at("plantId").get<std::string>());
        }
        return ids;
    }

    eng::ManualClock clock;
    std::unique_ptr<PlantsData> plants;
    // Built from the plants and declared after them, so it is destroyed first.
    std::unique_ptr<MergeBoard> board;
    FakeRooms rooms;
};

TEST_F(RoomSendingTest, OnlyAFlowerThatFillsAnOpenSpotExactlyIsReady)
{
    // The added stage does not count towards the match: the record has stage 4 and added stage 1,
    // and it fits the spot of stage 4, not one of stage 5.
    EXPECT_TRUE(board->IsReadyForRoom("tulip4"));
    EXPECT_FALSE(board->IsReadyForRoom("tulip3"));
    EXPECT_FALSE(board->IsReadyForRoom("boost"));
    // A ready plant merges with nothing.
    EXPECT_FALSE(board->CanBeMergedWith(*board->PlantAt(2), *board->PlantAt(0)));
    // When the spot is gone the plant is no longer ready.
    RoomSending::UpdateReadyPlants(*board, {});
    // An update replaces the earlier marks instead of adding to them, so an empty list of spots
    // leaves this plant unmarked.
    EXPECT_FALSE(board->IsReadyForRoom("tulip4"));
}

TEST_F(RoomSendingTest, APlantNoRoomTakesStaysOnTheBoardWithItsRecord)
{
    // The rooms refuse by default. The plant is offered once, and the refusal must leave its cell,
    // its ready mark and its record as they were, so that it can be sent again.
    EXPECT_FALSE(RoomSending::SendToRoom(*board, rooms, "tulip4"));
    ASSERT_EQ(rooms.offered.size(), 1u);
    EXPECT_EQ(rooms.offered[0].plantType, 7);
    EXPECT_EQ(rooms.offered[0].plantStage, 4);
    // The added stage travels beside the stage and is not summed into it.
    EXPECT_EQ(rooms.offered[0].addedStage, 1);
    EXPECT_EQ(board->CellOf("tulip4"), 0);
    EXPECT_TRUE(board->IsReadyForRoom("tulip4"));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"tulip4", "tulip3", "boost"}));
}

TEST_F(RoomSendingTest, APlantARoomTakesLeavesTheBoardAndTheSave)
{
    rooms.takes = true;
    // A plant that is not ready is not offered at all.
    EXPECT_FALSE(RoomSending::SendToRoom(*board, rooms, "tulip3"));
    // The rooms would have taken it, so the empty list shows that the ready check comes before the
    // offer.
    EXPECT_TRUE(rooms.offered.empty());
    EXPECT_TRUE(RoomSending::SendToRoom(*board, rooms, "tulip4"));
    EXPECT_EQ(board->CellOf("tulip4"), -1);
    EXPECT_FALSE(board->IsOccupied(0));
    // The record is gone from the store with no separate save by the caller, and the others keep
    // their order.
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"tulip3", "boost"}));
}

}  // namespace
