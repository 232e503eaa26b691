// The next plant from levels: counting levels, choosing the plant the rooms
// need, the built-in sunflower, and plants given at once by rewards.
#include "game/merge/PlantsFromGameplayData.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Game::Merge;

namespace {

RoomPlantSpotConfig Spot(int type, int stage, int start, int count, int levels)
{
    RoomPlantSpotConfig spot;
    spot.plantType = type;
    spot.plantStage = stage;
    spot.queueConfig = {start, count, levels};
    return spot;
}

class PlantsFromGameplayDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
        GreenhouseRoom kitchen;
        kitchen.roomId = "kitchen";
        // A tulip of stage 4 from stage-1 plants (queue 1 1 2 3), every 3 levels; then a daisy of stage 2.
        kitchen.spots = {Spot(7, 4, 1, 4, 3), Spot(0, 2, 1, 2, 4)};
        rooms = std::make_shared<ConfigGreenhouseRooms>(std::vector<GreenhouseRoom>{kitchen},
                                                        std::vector<GreenhouseRoom>{});
        plants = std::make_unique<PlantsData>();
        eng::SettingsStore::Main().SetString("UserPlants", R"({"userPlantsData":[]})");
        plants->LoadData();
        record = std::make_unique<PlantsFromGameplayData>(plants.get(), rooms);
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    std::vector<std::pair<int, int>> Owned() const
    {
        std::vector<std::pair<int, int>> owned;
        for (const UserPlantData& p : plants->GetUserPlantsData()) {
            owned.emplace_back(p.plantType, p.currentStage);
        }
        return owned;
    }

    eng::ManualClock clock;
    std::shared_ptr<ConfigGreenhouseRooms> rooms;
    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<PlantsFromGameplayData> record;
};

TEST_F(PlantsFromGameplayDataTest, TheFifthLevelOfAFreshSaveGivesThePlantTheRoomNeeds)
{
    for (int level = 1; level <= 4; ++level) {
        record->LevelCompleted();
        EXPECT_TRUE(plants->GetUserPlantsData().empty()) << level;
    }
    EXPECT_TRUE(record->IsUnlockingPlantAfterThisLevel());
    EXPECT_FLOAT_EQ(record->GetPlantProgressAfterThisLevel(), 1.0f);
    record->LevelCompleted();
    EXPECT_EQ(Owned(), (std::vector<std::pair<int, int>>{{7, 1}}));
    // The wait restarts from the spot's own length, in the store.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PfgNextL"), 3);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PfgNextLtg"), 3);
    // The queue 1 1 2 3 less the owned 1: the next tulip is stage 1 again, then 2, then 3.
    EXPECT_EQ(record->GetNextUnlockingPlant().plantStage, 1);
}

TEST_F(PlantsFromGameplayDataTest, TheProgressFractionsAreFromTheStoredCounters)
{
    struct Case {
        int remain, toGet;
        float before, after;
    };
    for (const Case& c :
         std::vector<Case>{{5, 5, 0.0f, 0.2f}, {1, 5, 0.8f, 1.0f}, {3, 0, 0.0f, 0.0f}, {9, 3, 0.0f, 0.0f}}) {
        eng::SettingsStore::Main().SetInt("PfgNextL", c.remain);
        eng::SettingsStore::Main().SetInt("PfgNextLtg", c.toGet);
        const float before = record->GetPlantProgressBeforeThisLevel();
        const float after = record->GetPlantProgressAfterThisLevel();
        EXPECT_FALSE(std::isnan(before) || std::isnan(after));
        EXPECT_FLOAT_EQ(before, c.before) << c.remain << "/" << c.toGet;
        EXPECT_FLOAT_EQ(after, c.after) << c.remain << "/" << c.toGet;
    }
}

TEST_F(PlantsFromGameplayDataTest, ASpotAlreadyBuiltOrCoveredIsSkipped)
{
    // Owned tulips of stages 3, 2, 1 and 1 cover the whole tulip queue: the daisy is next.
    for (int stage : {3, 2, 1, 1}) {
        plants->CreateAndGivePlant(7, stage, 0, "test");
    }
    EXPECT_EQ(record->GetNextUnlockingPlant().plantType, 0);
    EXPECT_EQ(record->GetCurrentPlantSpot().queueConfig.levelsToGet, 4);
    // A grown daisy of the spot's stage skips that spot too: the built-in sunflower comes.
    plants->CreateAndGivePlant(0, 2, 0, "test");
    const RoomPlantData next = record->GetNextUnlockingPlant();
    EXPECT_EQ(next.plantType, 4);
    EXPECT_EQ(next.plantStage, 3);
    EXPECT_EQ(record->GetCurrentPlantSpot().queueConfig.levelsToGet, 5);
}

TEST_F(PlantsFromGameplayDataTest, ARewardOfSeveralPlantsGivesThemAll)
{
    record->GiveGameplayPlants(3);
    record->GiveBoosterPlants(2);
    EXPECT_EQ(Owned(), (std::vector<std::pair<int, int>>{{7, 1}, {7, 1}, {7, 2}, {200, -1}, {200, -1}}));
    EXPECT_EQ(plants->GetUserPlantsData()[3].plantId.substr(25), "boost0");
    EXPECT_EQ(plants->GetUserPlantsData()[4].plantId.substr(25), "boost1");
    // The counters are the levels' own.
    EXPECT_EQ(record->NextPlantLevelsRemain(), 5);
}

TEST_F(PlantsFromGameplayDataTest, ConfiguredSpotsOutOfRangeAreLeftOut)
{
    EXPECT_TRUE(ConfigGreenhouseRooms::IsValidSpot(Spot(7, 4, 1, 4, 3)));
    EXPECT_FALSE(ConfigGreenhouseRooms::IsValidSpot(Spot(7, 40, 1, 4, 3)));
    EXPECT_FALSE(ConfigGreenhouseRooms::IsValidSpot(Spot(7, 4, 5, 4, 3)));
    EXPECT_FALSE(ConfigGreenhouseRooms::IsValidSpot(Spot(7, 4, 1, 4, 0)));
    EXPECT_FALSE(ConfigGreenhouseRooms::IsValidSpot(Spot(99, 4, 1, 4, 3)));
    EXPECT_FALSE(ConfigGreenhouseRooms::IsValidRoomId("../../x"));
    EXPECT_TRUE(ConfigGreenhouseRooms::IsValidRoomId("Room_1-a"));
}

TEST_F(PlantsFromGameplayDataTest, ThePotShowsTheNextPlantsKindOneStageBelowItsPlantOrItsSpot)
{
    // Nothing owned: the tulip spot's queue starts with a stage-1 tulip.
    struct Case {
        bool newFlow;
        int stage;
    };
    for (const Case c : {Case{true, 0}, Case{false, 3}}) {
        const RoomPlantData finish = record->FinishPlant(c.newFlow);
        EXPECT_EQ(finish.plantType, 7) << c.newFlow;
        EXPECT_EQ(finish.plantStage, c.stage) << c.newFlow;
    }
}

}  // namespace
