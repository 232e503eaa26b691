// The helper hand: which move it points out, and when it shows and hides.
#include "GreenhouseScene.h"

#include "game/merge/HelperHand.h"
#include "game/merge/PlantTypes.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace {

using namespace greenhouse_test;

// Builds the saved text from tuples of id, type, stage and cell. A cell of -1 means the plant has
// no cell yet, and boosters carry stage -1.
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

class HelperHandRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }
    // Goes through the saved text as the game would: store, load, then place. Each call replaces
    // both plants and board, so a reference from an earlier call is dead afterwards.
    MergeBoard& Board(const std::vector<std::tuple<std::string, int, int, int>>& list, int cells = 8)
    {
        eng::SettingsStore::Main().SetString("UserPlants", Saved(list));
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        // Takes the place of a random pick and gives the last of n choices: index 4 out of 5. This
        // keeps results repeatable.
        board = std::make_unique<MergeBoard>(*plants, cells, [](int n) { return n - 1; });
        board->PlaceSavedPlants();
        return *board;
    }
    eng::ManualClock clock;
    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<MergeBoard> board;
};

TEST_F(HelperHandRulesTest, TheHandPointsAtTheFirstUsefulMove)
{
    RoomPlantSpotConfig wanted;
    wanted.plantType = 7;
    wanted.plantStage = 3;
    const std::vector<RoomPlantSpotConfig> spots{wanted};
    using B = std::vector<std::pair<int, std::string>>;
    // Boxes first: the one holding the lowest stage (the earlier on a tie).
    {
        // The daisies d1 and d2 could merge, yet a box still wins. Among the boxes, w1 at stage 3
        // loses although it comes first; w2 and w3 tie at stage 2, so w2 in cell 6 is chosen.
        MergeBoard& b =
            Board({{"d1", 0, 1, 0}, {"d2", 0, 1, 1}, {"w1", 7, 3, -1}, {"w2", 0, 2, -1}, {"w3", 0, 2, -1}});
        const HandChoice c = HelperHandRules::Choose(b, B{{5, "w1"}, {6, "w2"}, {7, "w3"}}, spots);
        EXPECT_EQ(c.hint, HandHint::Box);
        EXPECT_EQ(c.first, "w2");
        EXPECT_EQ(c.cell, 6);
    }
    // Then a plant a room wants, then the lowest pair.
    {
        MergeBoard& b = Board({{"d1", 0, 1, 0}, {"d2", 0, 1, 1}, {"t", 7, 3, 2}});
        b.SetReadyForRoom("t", true);
        EXPECT_EQ(HelperHandRules::Choose(b, {}, spots).hint, HandHint::Collect);
        // The tulip still matches the wanted spot, type 7 at stage 3, but without the ready flag
        // it is not offered for collecting and the daisy pair comes next.
        b.SetReadyForRoom("t", false);
        const HandChoice c = HelperHandRules::Choose(b, {}, spots);
        EXPECT_EQ(c.hint, HandHint::Merge);
        EXPECT_EQ(std::make_pair(c.first, c.second), std::make_pair(std::string("d1"), std::string("d2")));
    }
    // A full board with nothing to merge: the bin, with what it proposes.
    {
        // Two cells hold two different kinds, so there is neither a free cell nor a pair.
        MergeBoard& b = Board({{"a", 0, 1, 0}, {"b", 1, 1, 1}}, 2);
        const HandChoice c = HelperHandRules::Choose(b, {}, spots);
        EXPECT_EQ(c.hint, HandHint::Bin);
        EXPECT_EQ(c.first, "a");
    }
    // Nothing to do: go and play, unless a booster waits to be used.
    EXPECT_EQ(HelperHandRules::Choose(Board({{"a", 0, 1, 0}}), {}, spots).hint, HandHint::Play);
    // The booster could merge with the daisy, but the hand does not point that out; it only stops
    // sending the player off to play.
    EXPECT_EQ(
        HelperHandRules::Choose(Board({{"a", 0, 1, 0}, {"x", Game::Merge::kPlantBooster, -1, 1}}), {}, spots)
            .hint,
        HandHint::None);
}

class HelperHandSceneTest : public GreenhouseScene {
protected:
    // Searches the world anew at each call, so it is of use only after Start has built the scene.
    GreenhouseHelperHand* Hand() const { return eng::World::Main().FindObjectOfType<GreenhouseHelperHand>(); }
};

TEST_F(HelperHandSceneTest, AnIdleBoardShowsTheMergeAndAPressOrAWindowHidesIt)
{
    // Two equal daisies in cells 0 and 5 are the only possible move, so the hint has to be Merge.
    Start(14, Saved({{"d1", 0, 1, 0}, {"d2", 0, 1, 5}}));
    GreenhouseHelperHand* hand = Hand();
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->IsShowingTutorial());
    EXPECT_EQ(hand->ShownHint(), HandHint::Merge);
    ASSERT_NE(hand->Dummy(), nullptr);
    // The look-alike travels from one daisy toward the other.
    auto* grid = eng::World::Main().FindObjectOfType<GreenhouseGrid>();
    // Both ends are read before the frames run, so that the look-alike is measured against fixed
    // points.
    const glm::vec3 from = grid->PlantObject("d1")->transform().position();
    const glm::vec3 to = grid->PlantObject("d2")->transform().position();
    Frames(12);
    const glm::vec3 at = hand->Dummy()->transform().position();
    // Compares in the plane only, as depth may differ. The gap must shrink by more than 0.3: with
    // plants 1.5 apart, the look-alike must be nearer than 1.2 after 0.4 s.
    EXPECT_LT(glm::distance(glm::vec2(at), glm::vec2(to)),
              glm::distance(glm::vec2(from), glm::vec2(to)) - 0.3f);
    EXPECT_TRUE(hand->finger.Get()->gameObject().activeSelf());

    eng::TouchFeed::Main().MouseDown({10.0f, 10.0f});
    eng::TouchFeed::Main().BeginFrame();
    Frames(2);
    EXPECT_FALSE(hand->IsShowingTutorial());
    // The look-alike must be gone as well, not just the finger.
    EXPECT_EQ(hand->Dummy(), nullptr);
    // Still held: it stays away.
    eng::TouchFeed::Main().BeginFrame();
    Frames(2);
    EXPECT_FALSE(hand->IsShowingTutorial());
    EXPECT_FALSE(hand->finger.Get()->gameObject().activeSelf());
    eng::TouchFeed::Main().MouseUp({10.0f, 10.0f});
    eng::TouchFeed::Main().BeginFrame();
    // A second call moves on past the frame that follows the release, so the hand is checked with
    // no touch left.
    eng::TouchFeed::Main().BeginFrame();
    Frames(2);
    EXPECT_TRUE(hand->IsShowingTutorial());

    // A window of the greenhouse hides it and keeps it away.
    module.OpenMergeLevelUpLayout();
    Frames(20);
    EXPECT_FALSE(hand->IsShowingTutorial());
    module.CloseAnyMergeWindow();
    Frames(20);
    EXPECT_TRUE(hand->IsShowingTutorial());
}

TEST_F(HelperHandSceneTest, TheSettingsSwitchKeepsTheHandAway)
{
    // Written before Start so that the switch is already off when the hand first looks. The test
    // above leaves the key unset and gets the hand, so a missing key counts as on.
    eng::SettingsStore::Main().SetInt("MergeHelperHandEnabled", 0);
    Start(14, Saved({{"d1", 0, 1, 0}, {"d2", 0, 1, 5}}));
    // Together with the 40 frames in Start this makes about 2.3 s, on the same plants that bring
    // up the hand in the test above.
    Frames(30);
    EXPECT_FALSE(Hand()->IsShowingTutorial());
    EXPECT_EQ(Hand()->Dummy(), nullptr);
}

}  // namespace
