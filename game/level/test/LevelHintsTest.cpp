#include "game/level/LevelHints.h"

#include "game/core/LumenoConfig.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/ShapeSprites.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Game::MainMenu::TutorialLayout;
using Game::Config::LumenoConfig;

namespace {

class HintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::SettingsStore::Main().OpenInMemory();
        LumenoConfig::SetCurrent(config);
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        LumenoConfig::SetCurrent(std::make_shared<LumenoConfig>());
        TutorialViewsManager::currentLevelName = nullptr;
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    std::shared_ptr<LumenoConfig> config = std::make_shared<LumenoConfig>();
    eng::Engine engine;
};

std::string Stored(std::string_view type)
{
    std::string text;
    eng::SettingsStore::Main().GetStringInto(TutorialDataController::ConstructKey(type), text);
    return text;
}

// The first distinct levels get the hint, their replays again, others never;
// names are compared whole, and a name that would break the list is refused.
TEST_F(HintsTest, HintLevelsAreCountedByWholeNames)
{
    EXPECT_FALSE(TutorialDataController::NeedToShow("Magnet", "L1"));  // switched off by default
    config->maxTutorialEncounters = 2;
    for (const char* level : {"L10", "L1"}) {
        ASSERT_TRUE(TutorialDataController::NeedToShow("Magnet", level)) << level;
        TutorialDataController::RegisterTutorShow("Magnet", level);
    }
    TutorialDataController::RegisterTutorShow("Magnet", "L1");  // a replay stores nothing
    EXPECT_EQ(Stored("Magnet"), "L10;L1");
    EXPECT_FALSE(TutorialDataController::NeedToShow("Magnet", "L3"));
    EXPECT_TRUE(TutorialDataController::NeedToShow("Magnet", "L1"));
    EXPECT_TRUE(TutorialDataController::NeedToShow("Glass", "L3"));  // counted per type

    config->maxTutorialEncounters = 5;
    EXPECT_FALSE(TutorialDataController::NeedToShow("Magnet", "a;b"));
    TutorialDataController::RegisterTutorShow("Magnet", "a;b");
    EXPECT_EQ(Stored("Magnet"), "L10;L1");
}

class FakeMechanism : public eng::Component, public TutorialInfoProvider {
public:
    ENG_COMPONENT(FakeMechanism)
    bool GetState() const override { return state; }
    void RegisterStateSwitchListener(std::function<void()> listener) override
    {
        listeners.push_back(listener);
    }
    void Toggle()
    {
        state = !state;
        for (auto& l : listeners) {
            l();
        }
    }
    bool state = false;
    std::vector<std::function<void()>> listeners;
};

class FakeTutorialController final : public TutorialControllerOf<FakeMechanism> {
public:
    ENG_COMPONENT(FakeTutorialController)
    FakeTutorialController() : TutorialControllerOf(TutorialViewsManager::TutorialTypeMagnet) {}
};

// Two mechanisms of one kind on a level: one away from its target shows its
// hint at once, one at its target only once it is moved away; each hides
// again when brought back, and the level is stored once.
TEST_F(HintsTest, AHintShowsWhileItsMechanismIsAwayFromTheTarget)
{
    config->maxTutorialEncounters = 1;
    TutorialViewsManager::currentLevelName = [] { return std::string("Level_7"); };
    eng::World& world = eng::World::Main();
    auto& manager = world.CreateObject("Map").AddComponent<TutorialViewsManager>();
    manager.Init();
    auto make = [&](const char* name, bool state) -> std::pair<FakeMechanism*, FakeTutorialController*> {
        eng::SceneObject& mechanism = world.CreateObject(name);
        auto& fake = mechanism.AddComponent<FakeMechanism>();
        fake.state = state;
        auto& controller = mechanism.AddComponent<FakeTutorialController>();
        controller.tutorialInfoProvider = &fake;
        controller.targetValue = true;
        return {&fake, &controller};
    };
    auto [away, awayHint] = make("Away", false);
    auto [there, thereHint] = make("There", true);
    engine.RunFrames(1, 0.02);
    EXPECT_TRUE(awayHint->shown());
    EXPECT_FALSE(thereHint->shown());
    EXPECT_EQ(manager.ViewOf(there->gameObject()), nullptr);  // no view before the first showing
    away->Toggle();
    there->Toggle();
    EXPECT_FALSE(awayHint->shown());
    EXPECT_TRUE(thereHint->shown());
    away->Toggle();
    there->Toggle();
    EXPECT_TRUE(awayHint->shown());
    EXPECT_FALSE(thereHint->shown());
    EXPECT_EQ(Stored("Magnet"), "Level_7");

    // A level past the count: nothing is shown or stored.
    TutorialViewsManager::currentLevelName = [] { return std::string("Level_8"); };
    auto [other, otherHint] = make("Other", false);
    engine.RunFrames(1, 0.02);
    EXPECT_FALSE(otherHint->shown());
    EXPECT_EQ(Stored("Magnet"), "Level_7");
}

// The view comes in over the mechanism upright whatever the mechanism's
// turn, in front of it, draws only (no collider to take a tap), taps in a
// loop while shown and switches itself off once faded out.
TEST_F(HintsTest, TheViewFadesInUprightTapsAndSwitchesOffWhenFadedOut)
{
    eng::World& world = eng::World::Main();
    eng::SceneObject& map = world.CreateObject("Map");
    auto& manager = map.AddComponent<TutorialViewsManager>();
    manager.tutorialViewPrefab = &TutorialView::CreateTemplate(map);
    manager.Init();
    eng::SceneObject& mechanism = world.CreateObject("Spikes");
    mechanism.transform().SetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1)));
    manager.ShowTutor(mechanism, mechanism.transform());
    TutorialView* view = manager.ViewOf(mechanism);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform().parent(), &mechanism.transform());
    const glm::quat upright = view->transform().rotation();
    EXPECT_NEAR(std::abs(upright.w), 1.0f, 1e-5f);
    EXPECT_LT(view->transform().position().z, mechanism.transform().position().z);  // nearer the camera
    EXPECT_TRUE(view->gameObject().GetComponentsInChildren<eng::Collider3D>(true).empty());
    EXPECT_TRUE(view->gameObject().GetComponentsInChildren<eng::Collider2D>(true).empty());
    ASSERT_NE(view->handImage.Get(), nullptr);
    ASSERT_NE(view->ring.Get(), nullptr);
    EXPECT_EQ(view->handImage->gameObject().transform().parent()->parent(),
              &view->transform());  // the copy's own

    engine.RunFrames(15, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(view->appearance(), 1.0f);
    // The hand presses in (the game's pressing hand) and lets go within each tap period.
    float smallest = 1.0f;
    float largest = 0.0f;
    int pressedFrames = 0;
    for (int i = 0; i < 80; ++i) {
        engine.RunFrames(1, 1.0 / 60.0);
        smallest = std::min(smallest, view->hand->transform().localScale().x);
        largest = std::max(largest, view->hand->transform().localScale().x);
        pressedFrames += view->handImage->sprite() == eng::ShapeSprites::GuideHandPressed() ? 1 : 0;
    }
    EXPECT_LT(smallest, 0.95f);
    EXPECT_FLOAT_EQ(largest, 1.0f);
    EXPECT_GT(pressedFrames, 0);
    EXPECT_LT(pressedFrames, 40);

    manager.HideTutor(mechanism);
    EXPECT_TRUE(view->gameObject().activeSelf());  // fading out
    engine.RunFrames(16, 1.0 / 60.0);
    EXPECT_FALSE(view->gameObject().activeSelf());
    manager.ShowTutor(mechanism, mechanism.transform());
    EXPECT_EQ(manager.ViewOf(mechanism), view);  // one view per controller, made once
    EXPECT_TRUE(view->gameObject().activeSelf());
}

}  // namespace
