// The saved plant list: the first start, the checks of a stored list (kept
// in the store, not only in memory), ids that never collide, and the list
// surviving a restart.
#include "game/merge/PlantsData.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

using Game::Merge::PlantsData;
using Game::Merge::UserPlantData;

namespace {

// Runs the plant list against an in-memory settings store and a clock that stands still, so saved
// text and time-based ids can be predicted exactly. A test puts raw JSON under the list's key or
// leaves it absent, calls LoadData, and then reads the stored text back without going through
// PlantsData. That way a repair made only in memory would show up as a failure. The store and the
// current clock are global, so SetUp must prepare both before a test creates its data.
class PlantsDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        // 2026-03-29 01:30:00.123456 UTC.
        clock.Set(eng::Clock::TimePoint(std::chrono::seconds(1774747800)) +
                  std::chrono::microseconds(123456));
        eng::Clock::SetCurrent(&clock);
    }
    // The clock is a member of the fixture, so the global pointer to it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    static void Store(const std::string& records)
    {
        eng::SettingsStore::Main().SetString("UserPlants", R"({"userPlantsData":[)" + records + "]}");
    }
    // The id goes into the JSON unescaped, so it must hold no quotes or backslashes. An index of
    // -1 means the plant has no cell.
    static std::string Plant(const std::string& id, int stage, int index, int type = 0, bool unlocked = true,
                             bool demonstrated = false)
    {
        return R"({"plantId":")" + id + R"(","currentStage":)" + std::to_string(stage) +
               R"(,"addedUiStage":0,"unlocked":)" + (unlocked ? "true" : "false") + R"(,"index":)" +
               std::to_string(index) + R"(,"plantType":)" + std::to_string(type) +
               R"(,"queueDemonstrated":)" + (demonstrated ? "true" : "false") + "}";
    }
    // The stored list as (id, stage, index, type), read from the saved text itself.
    struct Saved {
        std::string id;
        int stage;
        int index;
        int type;
        // Lets whole lists be compared at once, which checks their order as well as their fields.
        bool operator==(const Saved&) const = default;
    };
    static std::vector<Saved> StoredList()
    {
        // Parsing and the at() lookups throw on missing or malformed text, so a list that was
        // never saved fails the test instead of passing as empty.
        const auto root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
        std::vector<Saved> list;
        for (const auto& p : root.at("userPlantsData")) {
            list.push_back({p.at("plantId").get<std::string>(), p.at("currentStage").get<int>(),
                            p.at("index").get<int>(), p.at("plantType").get<int>()});
        }
        return list;
    }

    eng::ManualClock clock;
};

TEST_F(PlantsDataTest, AFirstStartStoresTheOneDefaultPlantOnTheSecondCell)
{
    PlantsData plants({7, 2, 1});
    plants.LoadData();
    // The id keeps five of the six fraction digits and cuts the last without rounding: .123456
    // becomes .12345. Cells count from 0, so index 1 is the second.
    const std::vector<Saved> expected = {{"2026-03-29 01:30:00.12345", 2, 1, 7}};
    EXPECT_EQ(StoredList(), expected);
    // The highest stage of the kind follows the plant.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("MaxStage7"), 2);
    // The stored text has the fields in their order.
    EXPECT_EQ(
        eng::SettingsStore::Main().GetString("UserPlants"),
        R"({"userPlantsData":[{"plantId":"2026-03-29 01:30:00.12345","currentStage":2,"addedUiStage":1,)"
        R"("unlocked":true,"index":1,"plantType":7,"queueDemonstrated":false}]})");
}

TEST_F(PlantsDataTest, TheChecksOfAStoredListAreKeptInTheStore)
{
    struct Case {
        const char* name;
        std::string stored;
        std::vector<Saved> expected;
    };
    // In the last case both a and b are locked and never shown, yet only b goes: "last" is counted
    // among such plants, not over the list, where the unlocked c comes after. The three waiting
    // plants of the earlier case all stay because they are unlocked.
    const std::vector<Case> cases = {
        {"equal ids: the one without a cell goes",
         Plant("a", 2, -1) + "," + Plant("a", 2, 3),
         {{"a", 2, 3, 0}}},
        {"one cell: the lower stage goes", Plant("a", 3, 2) + "," + Plant("b", 5, 2), {{"b", 5, 2, 0}}},
        {"one cell, equal stages: the earlier stays",
         Plant("a", 4, 2) + "," + Plant("b", 4, 2),
         {{"a", 4, 2, 0}}},
        {"waiting plants never clash",
         Plant("a", 1, -1) + "," + Plant("b", 1, -1) + "," + Plant("c", 1, -1),
         {{"a", 1, -1, 0}, {"b", 1, -1, 0}, {"c", 1, -1, 0}}},
        {"a tampered stage is brought to the top stage", Plant("a", 2000000000, 0), {{"a", 6, 0, 0}}},
        {"a cell the grid has not makes the plant wait", Plant("a", 2, 999), {{"a", 2, -1, 0}}},
        {"an unknown kind is dropped", Plant("a", 2, 0, 77) + "," + Plant("b", 2, 1), {{"b", 2, 1, 0}}},
        {"the last never-shown locked plant is an old leftover",
         Plant("a", 1, -1, 0, false) + "," + Plant("b", 1, -1, 0, false) + "," + Plant("c", 1, 0),
         {{"a", 1, -1, 0}, {"c", 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so whatever an earlier case saved is cleared before the next
        // list is written.
        eng::SettingsStore::Main().DeleteAll();
        Store(c.stored);
        PlantsData plants;
        plants.LoadData();
        EXPECT_EQ(StoredList(), c.expected);
        // Stops here on a wrong size, since the loop below indexes the loaded list by the expected
        // one.
        ASSERT_EQ(plants.GetUserPlantsData().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(plants.GetUserPlantsData()[i].plantId, c.expected[i].id);
        }
    }
}

TEST_F(PlantsDataTest, AnUnreadableListIsKeptAsideAndTheGameStartsWithItsFirstPlant)
{
    eng::SettingsStore::Main().SetString("UserPlants", "{not json");
    PlantsData plants;
    plants.LoadData();
    // The bad text is copied to a second key because the starting list then replaces it under the
    // first.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("UserPlantsUnreadable"), "{not json");
    ASSERT_EQ(StoredList().size(), 1u);
    EXPECT_EQ(StoredList()[0].type, 4);
    EXPECT_EQ(StoredList()[0].stage, 3);
}

TEST_F(PlantsDataTest, PlantsMadeInOneInstantAllStayWithIdsOfTheirOwn)
{
    PlantsData plants;
    plants.LoadData();
    // The clock does not move between these calls, so the ids differ only if each new one steps
    // past those already taken.
    for (int i = 0; i < 5; ++i) {
        plants.CreateAndGivePlant(2, 1, 0, "off" + std::to_string(i));
    }
    const UserPlantData booster = plants.CreateAndGiveBoosterPlant("b");
    const std::vector<Saved> stored = StoredList();
    // One default plant from the empty store, five given plants and one booster.
    ASSERT_EQ(stored.size(), 7u);
    std::set<std::string> ids;
    for (const Saved& s : stored) {
        ids.insert(s.id);
    }
    EXPECT_EQ(ids.size(), 7u);
    // The default plant took the instant; the next ones follow it ten microseconds apart.
    EXPECT_EQ(stored[1].id, "2026-03-29 01:30:00.12346");
    EXPECT_EQ(stored[5].id, "2026-03-29 01:30:00.12350");
    // The suffix already sets this id apart from the default plant's, so its time part stays at
    // the clock's own .12345.
    EXPECT_EQ(booster.plantId, "2026-03-29 01:30:00.12345b");
    EXPECT_EQ(stored[6].type, 200);
    EXPECT_EQ(stored[6].stage, -1);
    EXPECT_EQ(stored[6].index, -1);
}

TEST_F(PlantsDataTest, TheListAndTheHighestStagesSurviveARestart)
{
    {
        // The inner scope destroys this instance, so the second one can know the list only from
        // the store.
        PlantsData plants;
        plants.LoadData();
        UserPlantData given = plants.CreateAndGivePlant(9, 2, 0, "level_complete");
        given.index = 5;
        // The cell was set on a local copy; saving it updates the existing record rather than
        // adding one, which is why two plants are expected after the restart.
        plants.SavePlant(given);
        plants.TrySetMaxUnlockedPlantStage(9, 4);
        // A lower stage must not pull the record down: 4 followed by 3 stays 4.
        plants.TrySetMaxUnlockedPlantStage(9, 3);
    }
    PlantsData again;
    again.LoadData();
    ASSERT_EQ(again.GetUserPlantsData().size(), 2u);
    EXPECT_EQ(again.GetUserPlantsData()[1].plantType, 9);
    EXPECT_EQ(again.GetUserPlantsData()[1].index, 5);
    EXPECT_EQ(again.GetMaxUnlockedPlantStage(9), 4);
    // A kind that was never given reads as stage 0.
    EXPECT_EQ(again.GetMaxUnlockedPlantStage(8), 0);
}

}  // namespace
