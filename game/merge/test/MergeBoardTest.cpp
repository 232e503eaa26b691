// The board: which plants merge, how a drop resolves, what a merge stores,
// and where saved plants stand when the greenhouse opens.
#include "game/merge/MergeBoard.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Game::Merge;

namespace {

class MergeBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    // A board over a stored list of (id, type, stage, cell).
    struct P {
        std::string id;
        int type;
        int stage;
        int cell;
    };
    MergeBoard& Board(const std::vector<P>& list, int cells = 8)
    {
        nlohmann::json records = nlohmann::json::array();
        for (const P& p : list) {
            records.push_back({{"plantId", p.id},
                               {"currentStage", p.stage},
                               {"addedUiStage", 0},
                               {"unlocked", true},
                               {"index", p.cell},
                               {"plantType", p.type},
                               {"queueDemonstrated", false}});
        }
        eng::SettingsStore::Main().SetString("UserPlants",
                                             nlohmann::json{{"userPlantsData", records}}.dump());
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        board = std::make_unique<MergeBoard>(*plants, cells, [](int n) { return n - 1; });
        board->PlaceSavedPlants();
        return *board;
    }
    // The stored list as id -> (stage, cell), read from the saved text.
    std::map<std::string, std::pair<int, int>> Stored() const
    {
        std::map<std::string, std::pair<int, int>> out;
        const nlohmann::json root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
        for (const auto& p : root.at("userPlantsData")) {
            out[p.at("plantId").get<std::string>()] = {p.at("currentStage").get<int>(),
                                                       p.at("index").get<int>()};
        }
        return out;
    }

    eng::ManualClock clock;
    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<MergeBoard> board;
};

TEST_F(MergeBoardTest, WhichPlantsMerge)
{
    struct Case {
        int typeA, stageA, typeB, stageB;
        bool merges;
    };
    const std::vector<Case> cases = {
        {0, 2, 0, 2, true},      // two equal daisies
        {0, 2, 0, 3, false},     // another stage
        {0, 2, 7, 2, false},     // another kind
        {0, 6, 0, 6, false},     // both at the top stage
        {0, 1, 200, -1, true},   // a plant takes a booster
        {200, -1, 0, 1, true},   // and a booster a plant
        {200, -1, 0, 6, false},  // not at the top stage
        {200, -1, 200, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.typeA << "/" << c.stageA << " on " << c.typeB << "/" << c.stageB);
        MergeBoard& b = Board({{"a", c.typeA, c.stageA, 0}, {"b", c.typeB, c.stageB, 1}});
        EXPECT_EQ(b.CanBeMergedWith(*b.PlantAt(0), *b.PlantAt(1)), c.merges);
    }
    // A plant ready for a room merges with nothing, either way round.
    MergeBoard& b = Board({{"a", 0, 2, 0}, {"b", 0, 2, 1}});
    b.SetReadyForRoom("b", true);
    EXPECT_FALSE(b.CanBeMergedWith(*b.PlantAt(0), *b.PlantAt(1)));
    EXPECT_FALSE(b.CanBeMergedWith(*b.PlantAt(1), *b.PlantAt(0)));
}

TEST_F(MergeBoardTest, HowADropResolves)
{
    using Kind = MergeBoard::DropKind;
    struct Case {
        const char* name;
        int to;
        bool merging;
        Kind kind;
        std::map<std::string, std::pair<int, int>> stored;
    };
    // a: daisy 2 on cell 0; b: daisy 2 on 1; c: tulip 3 on 2; a plant box on 3.
    const std::map<std::string, std::pair<int, int>> untouched = {
        {"a", {2, 0}}, {"b", {2, 1}}, {"c", {3, 2}}};
    const std::vector<Case> cases = {
        {"on an equal plant the merge starts", 1, false, Kind::Merge, untouched},
        {"on another plant the two swap",
         2,
         false,
         Kind::Swap,
         {{"a", {2, 2}}, {"b", {2, 1}}, {"c", {3, 0}}}},
        {"on a free cell it moves", 5, false, Kind::Move, {{"a", {2, 5}}, {"b", {2, 1}}, {"c", {3, 2}}}},
        {"on its own cell it settles back", 0, false, Kind::SettleBack, untouched},
        {"on a box it settles back", 3, false, Kind::SettleBack, untouched},
        {"off the board it settles back", -1, false, Kind::SettleBack, untouched},
        {"while two plants merge it settles back", 5, true, Kind::SettleBack, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeBoard& b = Board({{"a", 0, 2, 0}, {"b", 0, 2, 1}, {"c", 7, 3, 2}});
        b.OccupyCell(3, CellOccupant::PlantBox);
        b.isMergingPlants = c.merging;
        EXPECT_EQ(b.PerformMergeOrSwap(0, c.to), c.kind);
        EXPECT_EQ(Stored(), c.stored);
        if (c.kind == Kind::Move) {
            EXPECT_FALSE(b.IsOccupied(0));
        }
    }
}

TEST_F(MergeBoardTest, AMergeGrowsTheSurvivorAndRemovesTheConsumedPlant)
{
    // Dragged a (daisy 2) onto b: b survives at 3, the first daisy of stage 3: a level-up.
    MergeBoard& b = Board({{"a", 0, 2, 0}, {"b", 0, 2, 1}, {"c", 0, 2, 4}, {"d", 0, 2, 5}});
    MergeBoard::MergeResult first = b.MergePlants("a", "b");
    EXPECT_EQ(first.survivorId, "b");
    EXPECT_TRUE(first.levelUp);
    EXPECT_EQ(Stored(),
              (std::map<std::string, std::pair<int, int>>{{"b", {3, 1}}, {"c", {2, 4}}, {"d", {2, 5}}}));
    EXPECT_FALSE(b.IsOccupied(0));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("MaxStage0"), 3);
    // A second daisy of stage 3 is no news.
    EXPECT_FALSE(b.MergePlants("c", "d").levelUp);
}

TEST_F(MergeBoardTest, ABoosterIsConsumedWhicheverWayItIsDropped)
{
    for (const bool boosterDragged : {true, false}) {
        MergeBoard& b = Board({{"plant", 7, 1, 0}, {"boost", 200, -1, 1}});
        const MergeBoard::MergeResult r =
            boosterDragged ? b.MergePlants("boost", "plant") : b.MergePlants("plant", "boost");
        EXPECT_EQ(r.survivorId, "plant");
        EXPECT_EQ(r.newStage, 2);
        EXPECT_EQ(Stored(), (std::map<std::string, std::pair<int, int>>{{"plant", {2, 0}}}));
    }
}

TEST_F(MergeBoardTest, WaitingPlantsTakeFreeCellsAndAFullBoardKeepsThemWaiting)
{
    // A waiting plant takes the first free cell, and its cell is stored.
    MergeBoard& b = Board({{"a", 0, 2, 0}, {"w", 7, 1, -1}}, 2);
    EXPECT_EQ(b.PlantAt(0)->plantId, "a");
    EXPECT_EQ(b.PlantAt(1)->plantId, "w");
    EXPECT_EQ(Stored().at("w"), std::make_pair(1, 1));
    // A full board keeps a further plant waiting, saved, not lost.
    plants->CreateAndGivePlant(2, 1, 0, "off0");
    EXPECT_TRUE(b.PlacePendingPlants().empty());
    EXPECT_EQ(b.PendingCount(), 1);
    EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(MergeBoardTest, FreeCellQueries)
{
    // Ten cells; 0, 2, 3, 6 and 7 taken. Right half: columns 2 and 3 (9 counts as left).
    MergeBoard& b =
        Board({{"a", 0, 1, 0}, {"b", 0, 1, 2}, {"c", 0, 1, 3}, {"d", 0, 1, 6}, {"e", 0, 1, 7}}, 10);
    EXPECT_EQ(b.GetNumberOfFreeCells(), 5);
    EXPECT_EQ(b.GetFirstFreeCell(), 1);
    EXPECT_EQ(b.GetRightRandomFreeCell(), 9);
    EXPECT_EQ(b.GetFreeCellClosestTo(3), 4);
    EXPECT_EQ(b.GetFreeCellClosestTo(6), 5);
    EXPECT_EQ(b.PlantCells(), (std::vector<int>{0, 2, 3, 6, 7}));
    MergeBoard& full = Board({{"a", 0, 1, 0}}, 1);
    EXPECT_EQ(full.GetFirstFreeCell(), -1);
    EXPECT_EQ(full.GetRandomFreeCell(), -1);
    EXPECT_EQ(full.GetRightRandomFreeCell(), -1);
    EXPECT_EQ(full.GetFreeCellClosestTo(0), -1);
}

TEST_F(MergeBoardTest, TheHoveredCellIsTheNearestOverlappedOneButNeverItsOwn)
{
    const std::vector<glm::vec2> centres = {{0, 0}, {1, 0}, {0, -1}, {1, -1}};
    const glm::vec2 half{0.45f, 0.45f};
    const glm::vec2 plant{0.3f, 0.3f};
    EXPECT_EQ(MergeBoard::HoveredCell(centres, half, {0.6f, -0.1f}, plant, 0), 1);
    EXPECT_EQ(MergeBoard::HoveredCell(centres, half, {0.4f, -0.1f}, plant, 1), 0);
    EXPECT_EQ(MergeBoard::HoveredCell(centres, half, {0.0f, 0.0f}, plant, 0), -1);
    EXPECT_EQ(MergeBoard::HoveredCell(centres, half, {5.0f, 5.0f}, plant, 0), -1);
    EXPECT_EQ(MergeBoard::HoveredCell(centres, half, {0.9f, -0.8f}, plant, 0), 3);
}

}  // namespace
