// The pair that shines (lowest equal stage, earlier kind, nearest partner)
// and the plants that light up while one is dragged.
#include "game/merge/MergeHints.h"

#include "game/merge/PlantTypes.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Game::Merge;

namespace {

struct P {
    std::string id;
    int type;
    int stage;
    int cell;
};

class MergeHintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    // A 4 x 5 board over a stored list.
    MergeBoard& Board(const std::vector<P>& list)
    {
        nlohmann::json records = nlohmann::json::array();
        for (const P& p : list) {
            records.push_back({{"plantId", p.id},
                               {"currentStage", p.stage},
                               {"addedUiStage", 0},
                               {"unlocked", true},
                               {"index", p.cell},
                               {"plantType", p.type},
                               {"queueDemonstrated", true}});
        }
        eng::SettingsStore::Main().SetString("UserPlants",
                                             nlohmann::json{{"userPlantsData", records}}.dump());
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        board = std::make_unique<MergeBoard>(*plants, 20, [](int n) { return n - 1; });
        board->PlaceSavedPlants();
        return *board;
    }

    eng::ManualClock clock;
    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<MergeBoard> board;
};

constexpr int kDaisy = 0;
constexpr int kTulip = 7;

TEST_F(MergeHintsTest, TheShiningPairIsTheLowestEqualPairOfTheEarliestKind)
{
    using Pair = std::pair<std::string, std::string>;
    struct Case {
        std::vector<P> plants;
        Pair pair;
    };
    const Case cases[] = {
        // Equal stages: the kind whose first plant comes first in board order.
        {{{"t1", kTulip, 1, 0}, {"d1", kDaisy, 1, 1}, {"t2", kTulip, 1, 2}, {"d2", kDaisy, 1, 3}},
         {"t1", "t2"}},
        // A lower stage of a later kind wins.
        {{{"t1", kTulip, 2, 0}, {"t2", kTulip, 2, 1}, {"d1", kDaisy, 1, 6}, {"d2", kDaisy, 1, 19}},
         {"d1", "d2"}},
        // Three of a stage: the first one and the one nearest to it (cell 5 is
        // one row down, cell 2 two columns along).
        {{{"a", kDaisy, 2, 0}, {"b", kDaisy, 2, 2}, {"c", kDaisy, 2, 5}}, {"a", "c"}},
        // The lowest plant alone does not end the walk: the stage above pairs.
        {{{"a", kDaisy, 1, 0}, {"b", kDaisy, 3, 1}, {"c", kDaisy, 3, 2}}, {"b", "c"}},
        // Fully grown plants and boosters never pair; nor does a lone plant.
        {{{"a", kDaisy, kMaxPlantStage, 0},
          {"b", kDaisy, kMaxPlantStage, 1},
          {"x", kPlantBooster, -1, 2},
          {"y", kPlantBooster, -1, 3},
          {"t", kTulip, 1, 4}},
         {"", ""}},
        {{}, {"", ""}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(MergePlantsTools::PlantsPairWithLowerLevel(Board(cases[i].plants)), cases[i].pair)
            << "case " << i;
    }
}

TEST_F(MergeHintsTest, ADraggedPlantLightsUpWhatWouldMergeWithIt)
{
    MergeBoard& b = Board({{"d1", kDaisy, 2, 0},
                           {"d2", kDaisy, 2, 1},
                           {"d3", kDaisy, 3, 2},
                           {"t1", kTulip, 2, 3},
                           {"boost", kPlantBooster, -1, 4},
                           {"full", kTulip, kMaxPlantStage, 5}});
    using Ids = std::vector<std::string>;
    EXPECT_EQ(MergePlantsTools::MergeablePartners(b, "d1"), (Ids{"d2", "boost"}));
    // A booster lights up every flower that can still grow.
    EXPECT_EQ(MergePlantsTools::MergeablePartners(b, "boost"), (Ids{"d1", "d2", "d3", "t1"}));
    EXPECT_EQ(MergePlantsTools::MergeablePartners(b, "full"), Ids{});
    EXPECT_EQ(MergePlantsTools::MergeablePartners(b, "missing"), Ids{});
}

}  // namespace
