// The greenhouse tutorial's step machine in the built scene: the merge step
// and its locks, the play step, and the steps that wait for what they need.
#include "GreenhouseScene.h"

#include "game/merge/HelperHand.h"
#include "game/merge/Tutor.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace {

using namespace greenhouse_test;

std::string TwoDaisies()
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, cell] : {std::pair{"d1", 0}, std::pair{"d2", 1}}) {
        list.push_back({{"plantId", id},
                        {"currentStage", 1},
                        {"addedUiStage", 0},
                        {"unlocked", true},
                        {"index", cell},
                        {"plantType", 0},
                        {"queueDemonstrated", true}});
    }
    return nlohmann::json{{"userPlantsData", list}}.dump();
}

class TutorTest : public GreenhouseScene {
protected:
    TutorController* Tutor() { return module.Tutor()->tutorController(); }
    GreenhouseMainLayout* Main()
    {
        return module.Layouts().GetLayout<GreenhouseMainLayout>("GreenhouseMainLayout");
    }
    TutorMessageController* Message()
    {
        return eng::World::Main().FindObjectOfType<TutorMessageController>();
    }
};

TEST_F(TutorTest, TheMergeStepHoldsTheBoardUntilTwoPlantsMergeThenThePlayStepEndsTheHand)
{
    Start(0, TwoDaisies(), 0);
    ASSERT_NE(module.Tutor(), nullptr);
    EXPECT_EQ(Tutor()->CurrentStep(), 0);
    EXPECT_TRUE(Tutor()->IsActive());
    EXPECT_TRUE(bar->HoldsLock(TabBarLock::Tutor));
    EXPECT_FALSE(Shown("GreenhouseMainLayout"));
    EXPECT_FALSE(Main()->playButton.Get()->gameObject().activeSelf());
    Frames(40);
    EXPECT_TRUE(Message()->IsShown());
    EXPECT_EQ(Message()->tutorMessageText.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>()->Key,
              "gallery_label_tutor_merge");

    auto* grid = eng::World::Main().FindObjectOfType<GreenhouseGrid>();
    grid->Drop(*grid->PlantObject("d1")->GetComponent<GreenhousePlant>(), 1);
    Frames(30);
    // Merged: the play step runs at once and the tutorial waits at the collect step.
    EXPECT_EQ(Tutor()->CurrentStep(), 2);
    EXPECT_FALSE(Tutor()->IsActive());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), 2);
    EXPECT_FALSE(bar->IsLocked());
    EXPECT_TRUE(Main()->playButton.Get()->gameObject().activeSelf());
    EXPECT_EQ(eng::World::Main().FindObjectOfType<GreenhouseHelperHand>(), nullptr);
    Frames(40);
    EXPECT_FALSE(Message()->IsShown());
}

TEST_F(TutorTest, AStepWaitsForWhatItNeedsAndAFinishedTutorialStaysFinished)
{
    struct Case {
        int stored;
        const char* plants;
        int step;
        bool active;
    };
    // A fresh board without a pair; the open-room step with the room tab locked; the end.
    const Case cases[] = {{0, "", 0, false}, {3, "", 3, false}, {6, "two daisies", 6, false}};
    for (const Case& c : cases) {
        Start(0, std::string(c.plants).empty() ? std::string() : TwoDaisies(), c.stored);
        Frames(10);
        EXPECT_EQ(Tutor()->CurrentStep(), c.step) << c.stored;
        EXPECT_EQ(Tutor()->IsActive(), c.active) << c.stored;
        EXPECT_FALSE(bar->HoldsLock(TabBarLock::Tutor)) << c.stored;
        EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), c.stored);
        TearDown();
        SetUp();
    }
}

}  // namespace
