// How plants come onto the board: the flight in from the front (one after
// another, the tab bar locked meanwhile), the box that brings a plant that
// waited for a free cell, and the flight of a plant a room took.
#include "GreenhouseScene.h"

#include "game/merge/PlantFlight.h"
#include "game/merge/PlantsFromGameplayData.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

namespace {

using namespace greenhouse_test;

// A saved plant list: `onBoard` sunflowers of stage 1 on cells 0.., then
// `waiting` tulips of stage 2 without a cell (already shown flying into the
// waiting plants' badge unless told).
std::string Plants(int onBoard, int waiting, bool waitingShown = true)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < onBoard + waiting; ++i) {
        const bool placed = i < onBoard;
        list.push_back({{"plantId", "p" + std::to_string(i)},
                        {"currentStage", placed ? 1 : 2},
                        {"addedUiStage", 0},
                        {"unlocked", true},
                        {"index", placed ? i : -1},
                        {"plantType", placed ? 4 : 7},
                        {"queueDemonstrated", placed || waitingShown}});
    }
    return nlohmann::json{{"userPlantsData", list}}.dump();
}

// Whether each plant was shown flying into the badge, read from the stored text.
std::vector<bool> SavedShown()
{
    const auto root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
    std::vector<bool> shown;
    for (const auto& p : root.at("userPlantsData")) {
        shown.push_back(p.at("queueDemonstrated").get<bool>());
    }
    return shown;
}

// The saved cell of each plant, read from the stored text.
std::vector<int> SavedCells()
{
    const auto root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
    std::vector<int> cells;
    for (const auto& p : root.at("userPlantsData")) {
        cells.push_back(p.at("index").get<int>());
    }
    return cells;
}

class PlantArrivalTest : public GreenhouseScene {
protected:
    GreenhouseGrid* Grid() const { return eng::World::Main().FindObjectOfType<GreenhouseGrid>(); }
    glm::vec3 PositionOf(const std::string& id) const
    {
        return Grid()->PlantObject(id)->transform().position();
    }
    bool Interactable(const std::string& id) const
    {
        return Grid()->PlantObject(id)->GetComponent<GreenhousePlant>()->isInteractable;
    }
    void RunSeconds(double seconds) { Frames(static_cast<int>(seconds * 30.0 + 0.5)); }
};

TEST(PlantFlightTest, AnArrivalWaitsItsTurnGrowsAndLandsOnItsCell)
{
    const glm::vec3 cell{1.4f, -3.0f, -0.3f};
    struct Case {
        int place;
        float duration;
    };
    // 1.4 + 0.5 + 0.8 s of flight, after 2.5 s per earlier arrival and 0.2 s to show again.
    for (const Case c : {Case{0, 2.7f}, Case{1, 5.4f}, Case{3, 10.4f}}) {
        const ArrivalFlight flight(c.place, cell, 1.0f);
        EXPECT_NEAR(flight.Duration(), c.duration, 1e-4f) << c.place;
        const FlightPose start = flight.PoseAt(0.0f);
        EXPECT_LT(glm::distance(start.position, ArrivalFlight::kStart), 1e-4f);
        EXPECT_NEAR(start.scale, c.place > 0 ? 0.01f : 1.3f, 1e-4f) << c.place;
        const float shown = c.duration - 2.7f;
        EXPECT_NEAR(flight.PoseAt(shown + 1.4f).scale, 1.4f, 1e-3f);
        EXPECT_NEAR(flight.PoseAt(shown + 1.9f).scale, 1.5f, 1e-3f);
        // Halfway through the one turn, and on the cell at the end.
        EXPECT_NEAR(flight.PoseAt(shown + 0.7f).yawDegrees, 179.5f, 1e-2f);
        const FlightPose end = flight.PoseAt(c.duration);
        EXPECT_LT(glm::distance(end.position, cell), 1e-4f);
        EXPECT_NEAR(end.scale, 1.0f, 1e-4f);
    }
}

TEST(PlantFlightTest, ARoomFlightRisesThenShrinksIntoTheTab)
{
    const glm::vec3 from{-2.0f, -1.0f, -0.3f};
    const glm::vec3 tab{-1.0f, -8.0f, -7.0f};
    const RoomFlight flight(from, tab);
    EXPECT_FLOAT_EQ(RoomFlight::Duration(), 2.0f);
    EXPECT_LT(glm::distance(flight.PoseAt(1.0f).position, RoomFlight::kAbove), 1e-4f);
    EXPECT_FLOAT_EQ(flight.PoseAt(1.0f).scale, 1.0f);
    EXPECT_NEAR(flight.PoseAt(1.4f).scale, 1.0f - 0.25f, 1e-4f);
    EXPECT_NEAR(flight.PoseAt(1.8f).scale, 0.0f, 1e-4f);
    EXPECT_LT(glm::distance(flight.PoseAt(2.0f).position, tab), 1e-4f);
}

TEST_F(PlantArrivalTest, SavedPlantsWithoutACellFlyInOneAfterAnotherWithTheTabBarLocked)
{
    Start(14, Plants(2, 2));
    GreenhouseGrid* grid = Grid();
    ASSERT_NE(grid, nullptr);
    // They take cells 2 and 3 at once (saved) and fly there.
    EXPECT_EQ(SavedCells(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(grid->RunningFlights(), 2);
    EXPECT_TRUE(bar->HoldsLock(TabBarLock::PlantFlights));
    EXPECT_FALSE(Interactable("p2"));
    EXPECT_TRUE(Interactable("p0"));
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);

    // The first lands after 2.7 s; the second 2.5 s later.
    RunSeconds(2.8 - 40.0 / 30.0 - 20.0 / 30.0);
    EXPECT_TRUE(Interactable("p2"));
    EXPECT_LT(glm::distance(PositionOf("p2"), grid->CellPosition(2)), 1e-3f);
    EXPECT_FALSE(Interactable("p3"));
    EXPECT_GT(glm::distance(PositionOf("p3"), grid->CellPosition(3)), 0.5f);
    RunSeconds(2.8);
    EXPECT_TRUE(Interactable("p3"));
    EXPECT_LT(glm::distance(PositionOf("p3"), grid->CellPosition(3)), 1e-3f);
    EXPECT_EQ(grid->RunningFlights(), 0);
    EXPECT_FALSE(bar->IsLocked());
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::HardShop);
}

TEST_F(PlantArrivalTest, APlantThatWaitedForACellComesInABoxThatOpensByItself)
{
    Start(14, Plants(20, 1));
    MergeBoard* board = module.Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(module.WaitingCount(), 1);
    auto* main = module.Layouts().GetLayout<GreenhouseMainLayout>("GreenhouseMainLayout");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->plantsQueue.Get()->activeSelf());
    EXPECT_EQ(main->plantsQueueCounter.Get()->text, "1");

    // A plant leaves the full board: the waiting one drops in a box on that cell.
    board->RemovePlant("p7");
    RunSeconds(0.2);
    EXPECT_EQ(board->OccupantAt(7), CellOccupant::PlantBox);
    EXPECT_EQ(module.WaitingCount(), 0);
    EXPECT_FALSE(main->plantsQueue.Get()->activeSelf());
    EXPECT_EQ(SavedCells().back(), -1);

    // The level-up window holds the box shut; its time does not count.
    module.OpenMergeLevelUpLayout();
    RunSeconds(6.0);
    EXPECT_EQ(board->OccupantAt(7), CellOccupant::PlantBox);
    module.CloseAnyMergeWindow();
    RunSeconds(4.0);
    EXPECT_EQ(board->OccupantAt(7), CellOccupant::PlantBox);
    RunSeconds(2.2);
    ASSERT_NE(board->PlantAt(7), nullptr);
    EXPECT_EQ(board->PlantAt(7)->plantId, "p20");
    EXPECT_EQ(SavedCells().back(), 7);
    EXPECT_EQ(eng::World::Main().Find("PlantBox"), nullptr);
    EXPECT_NE(Grid()->PlantObject("p20"), nullptr);
}

TEST_F(PlantArrivalTest, ABoughtPlantComesInItsBoxWhichOpensOnItsCellAndOnlyThere)
{
    Start(30, Plants(2, 0));
    std::vector<std::string> boxOpened;
    std::vector<std::string> received;
    const eng::Subscription openedBox = MergeEvents::OnPlantBoxOpened().Connect(
        [&boxOpened](const std::string& id) { boxOpened.push_back(id); });
    const eng::Subscription receivedPlant = MergeEvents::OnPlantReceivedAsReward().Connect(
        [&received](const std::string& id) { received.push_back(id); });
    MergeBoard& board = *module.Board();
    const std::string id = board.Plants().CreateAndGivePlant(7, 3, 0, "shop").plantId;
    ASSERT_TRUE(module.GeneratePurchasedPlantBox(id));
    ASSERT_EQ(module.Boxes().size(), 1u);
    const int cell = module.Boxes().front().first;
    EXPECT_GE(cell, 2) << "a free cell";
    EXPECT_EQ(board.OccupantAt(cell), CellOccupant::PlantBox);
    // The same plant is not boxed twice, and plants given meanwhile leave it in its box.
    EXPECT_FALSE(module.GeneratePurchasedPlantBox(id));
    data.GetAs<PlantsFromGameplayData>(DataModule::Record::PlantsFromGameplayData)->OnPlantsGiven().Send();
    RunSeconds(1.0);
    EXPECT_EQ(board.CellOf(id), -1);
    EXPECT_EQ(module.Boxes().size(), 1u);

    // It drops, waits five seconds and opens by itself.
    RunSeconds(GreenhousePlantBox::kDropSeconds + GreenhousePlantBox::kAutoOpenSeconds);
    EXPECT_TRUE(module.Boxes().empty());
    EXPECT_EQ(board.CellOf(id), cell);
    EXPECT_EQ(boxOpened, std::vector<std::string>{id});
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(SavedCells().back(), cell);
}

TEST_F(PlantArrivalTest, APurchasedBoxNeedsAFreeCellAndAPlantWithoutOne)
{
    Start(30, Plants(PlantsData::kCellCount, 0));
    MergeBoard& board = *module.Board();
    ASSERT_EQ(board.GetNumberOfFreeCells(), 0);
    const std::string id = board.Plants().CreateAndGivePlant(7, 3, 0, "shop").plantId;
    EXPECT_FALSE(module.GeneratePurchasedPlantBox(id)) << "a full board";
    EXPECT_FALSE(module.GeneratePurchasedPlantBox("p0")) << "a plant on its cell";
    EXPECT_TRUE(module.Boxes().empty());
}

TEST_F(PlantArrivalTest, PlantsNotShownYetThatFindTheBoardFullFlyIntoTheBadgeOnceInTurn)
{
    Start(14, Plants(PlantsData::kCellCount, 2, false));
    // The badge of the main screen shown now.
    const auto badge = [this] {
        const auto* main = module.Layouts().GetLayout<GreenhouseMainLayout>("GreenhouseMainLayout");
        return main->plantsQueue.Get()->activeSelf() ? main->plantsQueueCounter.Get()->text
                                                     : std::string("hidden");
    };
    // 1.33 s in: both fly, one after the other, and the badge waits for them.
    EXPECT_EQ(Grid()->QueueFlights(), 2);
    EXPECT_TRUE(bar->HoldsLock(TabBarLock::PlantFlights));
    EXPECT_EQ(badge(), "hidden");
    ASSERT_NE(eng::World::Main().Find("QueuedPlant p" + std::to_string(PlantsData::kCellCount)), nullptr);
    EXPECT_TRUE(SavedShown().back()) << "shown once, saved at once";
    // The first lands at 2.7 s, the second 2.5 s later.
    RunSeconds(1.5);
    EXPECT_EQ(badge(), "1");
    EXPECT_EQ(eng::World::Main().Find("QueuedPlant p" + std::to_string(PlantsData::kCellCount)), nullptr);
    RunSeconds(2.8);
    EXPECT_EQ(badge(), "2");
    EXPECT_EQ(Grid()->QueueFlights(), 0);
    EXPECT_FALSE(bar->IsLocked());
    EXPECT_EQ(SavedCells().back(), -1) << "still waiting for a cell";

    // The next visit shows the count at once, without flights.
    const std::string saved = eng::SettingsStore::Main().GetString("UserPlants");
    TearDown();
    SetUp();
    Start(14, saved);
    EXPECT_EQ(Grid()->QueueFlights(), 0);
    EXPECT_EQ(badge(), "2");
}

}  // namespace
