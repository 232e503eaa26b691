// The greenhouse tutorial's step machine in the built scene: the merge step
// and its locks, the play step, the room steps, and the steps that wait for
// what they need.
#include "GreenhouseScene.h"

#include "game/merge/HelperHand.h"
#include "game/merge/Tutor.h"

#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsServiceAdapter.h"
#include "game/analytics/TutorialStep.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using namespace greenhouse_test;

// A save with two plants of the same type and stage in neighbouring cells 0 and 1, the pair that
// the merge step needs.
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
    // Goes through the module's tutor without a null check, so it may be called only once Start
    // has built the scene.
    TutorController* Tutor() { return module.Tutor()->tutorController(); }
    GreenhouseMainLayout* Main()
    {
        return module.Layouts().GetLayout<GreenhouseMainLayout>("GreenhouseMainLayout");
    }
    // Searches the world on each call, so a test holds no pointer to an object of a scene that has
    // been torn down.
    TutorMessageController* Message()
    {
        return eng::World::Main().FindObjectOfType<TutorMessageController>();
    }
};

TEST_F(TutorTest, TheMergeStepHoldsTheBoardUntilTwoPlantsMergeThenThePlayStepEndsTheHand)
{
    // The arguments used here are the saved plants and, last, the stored tutorial step, which the
    // tutorial resumes from.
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
    // Cell 1 holds the second daisy, so this drop is the merge that the step waits for.
    grid->Drop(*grid->PlantObject("d1")->GetComponent<GreenhousePlant>(), 1);
    Frames(30);
    // Merged: the play step runs at once and the tutorial waits at the collect step.
    EXPECT_EQ(Tutor()->CurrentStep(), 2);
    EXPECT_FALSE(Tutor()->IsActive());
    // The stored step is already the collect step, so a restart at this point would not repeat the
    // merge.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), 2);
    EXPECT_FALSE(bar->IsLocked());
    EXPECT_TRUE(Main()->playButton.Get()->gameObject().activeSelf());
    EXPECT_EQ(eng::World::Main().FindObjectOfType<GreenhouseHelperHand>(), nullptr);
    Frames(40);
    EXPECT_FALSE(Message()->IsShown());
    // The play button, back for the play step, pulses (after its second's pause).
    float widest = 1.0f;
    float narrowest = 1.0f;
    // One frame could catch the pulse anywhere, so the extremes over 45 frames are compared. Both
    // start at 1, so a button that stands still fails both checks, and one that only grows fails
    // the second.
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        const float scale = Main()->playButton.Get()->transform().localScale().x;
        widest = std::max(widest, scale);
        narrowest = std::min(narrowest, scale);
    }
    EXPECT_GT(widest, 1.05f);
    EXPECT_LT(narrowest, 0.99f);
}

// A step that lacks what it needs stays current but inactive. It must hold no lock on the tab bar,
// or the player could not go and get what is missing.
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
        // Empty text means no saved plants at all. The finished case gets the pair on purpose: a
        // possible merge must not start the tutorial again.
        Start(0, std::string(c.plants).empty() ? std::string() : TwoDaisies(), c.stored);
        Frames(10);
        EXPECT_EQ(Tutor()->CurrentStep(), c.step) << c.stored;
        EXPECT_EQ(Tutor()->IsActive(), c.active) << c.stored;
        EXPECT_FALSE(bar->HoldsLock(TabBarLock::Tutor)) << c.stored;
        // Waiting must not move the stored step either.
        EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), c.stored);
        // The fixture is rebuilt by hand for the next case. The loop ends on SetUp, so the test
        // framework's own TearDown still finds a scene to take down.
        TearDown();
        SetUp();
    }
}

// The tutorial steps the analytics were told of, in order.
class StepRecorder final : public Game::Analytics::AnalyticsServiceAdapter {
public:
    // Keeps a reference to the caller's list, which must outlive the recorder.
    explicit StepRecorder(std::vector<Game::Analytics::TutorialStep>& steps) : m_steps(steps) {}
    void TrackTutorialStep(Game::Analytics::TutorialStep step) override { m_steps.push_back(step); }

private:
    std::vector<Game::Analytics::TutorialStep>& m_steps;
};

class TutorRoomStepsTest : public TutorTest {
protected:
    // The base builds its scene first, then the analytics are replaced by a mediator with the
    // recorder as its one service. The list is cleared and the rooms reset here, so a test that
    // calls SetUp again between cases starts from zero counts.
    void SetUp() override
    {
        TutorTest::SetUp();
        std::vector<std::unique_ptr<Game::Analytics::IAnalyticsService>> services;
        services.push_back(std::make_unique<StepRecorder>(tracked));
        Game::Analytics::AnalyticsMediator::SetInstance(
            std::make_unique<Game::Analytics::AnalyticsMediator>(std::move(services)));
        tracked.clear();
        *rooms = RoomsState{};
        // The first room is full (which opens the room list's tab) and a second one waits.
        rooms->plantsInRoom = {{4, 5, 0, 0}, {7, 4, 0, 1}};
        rooms->secondRoom = true;
        rooms->scene.loaded = true;
        rooms->scene.loadedRoom = "room1";
        rooms->scene.placed = 2;
    }
    // The mediator owns the recorder, which refers to the tracked list, so it is dropped while the
    // fixture still exists.
    void TearDown() override
    {
        Game::Analytics::AnalyticsMediator::SetInstance(nullptr);
        TutorTest::TearDown();
    }
    // The room comes on screen over the greenhouse; a waiting step looks again within a second.
    void ShowRoom()
    {
        rooms->scene.shown = true;
        Frames(40);
    }
    int Count(Game::Analytics::TutorialStep step) const
    {
        return static_cast<int>(std::count(tracked.begin(), tracked.end(), step));
    }
    bool CollectionArrowShown() { return bar->collectionNotificationArrow.Get()->activeSelf(); }

    std::vector<Game::Analytics::TutorialStep> tracked;
};

TEST_F(TutorRoomStepsTest, BuyingTheLastDecorThenLoadingTheSecondRoomFinishesTheTutorial)
{
    using Game::Analytics::TutorialStep;
    // Resumes at the decor step, which stays inactive until the room is on screen.
    Start(0, {}, 4);
    EXPECT_FALSE(Tutor()->IsActive()) << "no room on screen yet";
    ShowRoom();
    ASSERT_TRUE(Tutor()->IsActive());
    EXPECT_EQ(Tutor()->CurrentStep(), 4);
    // Exactly one report: the looks made while the step was waiting must not have been tracked.
    EXPECT_EQ(Count(TutorialStep::BuyDecor), 1);
    EXPECT_EQ(rooms->scene.decorTutors, 1);
    EXPECT_FALSE(bar->IsLayoutActive()) << "the tab bar leaves the room to the decor";

    // Another look of the item is not the one asked for.
    rooms->scene.bought.insert({"sofa", 1});
    Frames(10);
    EXPECT_EQ(Tutor()->CurrentStep(), 4);
    // The step asks for look 2 of the sofa; look 1, bought above, left it at step 4.
    rooms->scene.bought.insert({"sofa", 2});
    Frames(10);
    // Stops the test on failure, since what follows makes sense only in the room list step.
    ASSERT_EQ(Tutor()->CurrentStep(), 5);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), 5);
    EXPECT_TRUE(bar->IsLayoutActive()) << "the tab bar is back to lead to the room list";
    EXPECT_TRUE(Tutor()->IsActive());
    EXPECT_EQ(Count(TutorialStep::OpenSecondRoom), 1);
    EXPECT_TRUE(CollectionArrowShown());
    EXPECT_EQ(rooms->scene.menuFades, 1);

    // Opening the room list puts it in tutor mode; the fade shows again over it.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("RoomCollectionLayout", true);
    EXPECT_EQ(rooms->scene.listTutorModes, 1);
    EXPECT_EQ(rooms->scene.menuFades, 2);
    Frames(10);
    // Opening the list is not enough: the step ends when the loaded room changes to the second
    // one.
    EXPECT_EQ(Tutor()->CurrentStep(), 5);

    rooms->scene.loadedRoom = "room2";
    Frames(5);
    EXPECT_TRUE(Tutor()->IsDone());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), 6);
    EXPECT_TRUE(TutorController::IsTutorDone());
    Frames(10);
    // Ten more frames have passed since the end, so a count of one also shows that finishing is
    // not reported again.
    EXPECT_EQ(Count(TutorialStep::Finished), 1);
    // The room list opened later is left alone.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("RoomCollectionLayout", true);
    EXPECT_EQ(rooms->scene.listTutorModes, 1);
}

// The first three cases differ in one condition at a time: a fact on screen or an unplaced plant
// holds the decor step back, and with neither it starts. The last resumes at step 5 and must go
// straight to 6.
TEST_F(TutorRoomStepsTest, TheRoomStepsWaitForWhatTheyNeedAndASecondRoomUnderWayEndsAtOnce)
{
    using Game::Analytics::TutorialStep;
    struct Case {
        const char* name;
        int stored;
        bool factShown;
        int unplaced;
        bool secondRoomStarted;
        int step;
        bool active;
    };
    const Case cases[] = {
        {"the fact popup covers the room", 4, true, 0, false, 4, false},
        {"a plant waits for its place", 4, false, 1, false, 4, false},
        {"every plant placed", 4, false, 0, false, 4, true},
        {"the second room has a plant", 5, false, 0, true, 6, false},
    };
    for (const Case& c : cases) {
        // The room state is set before Start, so the tutorial meets it from its first look.
        rooms->scene.factShown = c.factShown;
        rooms->scene.unplaced = c.unplaced;
        // Needs no reset for a later case, because SetUp puts back a fresh rooms state.
        if (c.secondRoomStarted) {
            rooms->secondRoomPlants = {{4, 5, 0, -1}};
        }
        Start(0, {}, c.stored);
        ShowRoom();
        EXPECT_EQ(Tutor()->CurrentStep(), c.step) << c.name;
        EXPECT_EQ(Tutor()->IsActive(), c.active) << c.name;
        EXPECT_EQ(Count(TutorialStep::BuyDecor), c.active ? 1 : 0) << c.name;
        // Zero in the last case as well: the room list step is passed over without being reported,
        // with no arrow and no fade, and only the finish is tracked.
        EXPECT_EQ(Count(TutorialStep::OpenSecondRoom), 0) << c.name;
        EXPECT_FALSE(CollectionArrowShown()) << c.name;
        EXPECT_EQ(rooms->scene.menuFades, 0) << c.name;
        EXPECT_EQ(Count(TutorialStep::Finished), c.step == 6 ? 1 : 0) << c.name;
        // Runs this fixture's own overrides, so the recorder and the rooms are renewed along with
        // the scene.
        TearDown();
        SetUp();
    }
}

}  // namespace
