/*
 * Checks two small UI components. The filler turns a progress fraction into a width of its fill
 * rectangle, and the receiver runs the stored action whose index an animation event carries. Both
 * tests build their objects in the shared main world and clear it when done.
 */
#include "game/core/AnimationEventReceiver.h"
#include "game/core/NinePatchProgressBarFiller.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"

#include <gtest/gtest.h>

using Game::MainMenu::NinePatchProgressBarFiller;

namespace {

class NinePatchProgressBarFillerTest : public ::testing::Test {
protected:
    void TearDown() override { eng::World::Main().Clear(); }
};

TEST_F(NinePatchProgressBarFillerTest, ProgressIsClampedAndKeepsTheFillShown)
{
    eng::World& world = eng::World::Main();
    eng::SceneObject& bar = eng::CreateUiObject(world, "Bar");
    auto& filler = bar.AddComponent<NinePatchProgressBarFiller>();
    filler.SetProgress(0.5f);  // no fill yet: nothing happens
    EXPECT_EQ(filler.GetProgress(), 0.0f);

    eng::RectTransform& fill =
        eng::RectTransform::Ensure(eng::CreateUiObject(world, "Fill", &bar.transform()));
    fill.sizeDelta = {400.0f, 30.0f};
    // The fill is assigned and sized before Init, and the check below shows its width of 400 taken
    // as the full width. Progress is a share of it: 0.25 gives 100.
    filler.fill = &fill;
    filler.Init();
    EXPECT_EQ(filler.GetFullWidth(), 400.0f);

    struct Case {
        float progress;
        float width;
    };
    // 1.5 is held at the full 400 and -1 at 0. The fill object stays active even at zero width.
    for (const Case& c : {Case{0.25f, 100.0f}, Case{1.5f, 400.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.progress);
        filler.SetEmpty();
        filler.SetProgress(c.progress);
        EXPECT_TRUE(fill.gameObject().activeSelf());
        EXPECT_EQ(fill.size(), glm::vec2(c.width, 30.0f));
        EXPECT_FLOAT_EQ(filler.GetProgress(), c.width / 400.0f);
    }
}

TEST(AnimationEventReceiverTest, RunsTheActionAtTheIndexAndIgnoresOthers)
{
    eng::SceneObject& object = eng::World::Main().CreateObject("Chest");
    auto& receiver = object.AddComponent<Core::UI::AnimationEventReceiver>();
    int calls = 0;
    receiver.OnTriggered = {[&] { calls += 1; }, nullptr, [&] { calls += 10; }};
    // Index 2 adds 10, index 1 holds a null action, and 3 and -1 lie outside the list. The event
    // with parameter 0 then adds 1, which makes 11.
    for (int index : {2, 1, 3, -1}) {
        receiver.TriggerAnimtationEvent(index);
    }
    eng::AnimationEvent event;
    event.function = "TriggerAnimtationEvent";
    event.intParameter = 0;
    receiver.OnAnimationEvent(event);
    EXPECT_EQ(calls, 11);
    eng::World::Main().Clear();
}

}  // namespace
