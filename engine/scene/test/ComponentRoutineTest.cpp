/*
 * Checks how a component's routines follow its object: switching off a parent or destroying the
 * object ends them, while disabling only the component does not. The fixture moves time by hand
 * through Advance, so the expected poll counts are exact.
 */
#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

namespace {

class Poller : public eng::Component {
public:
    ENG_COMPONENT(Poller)
    int polls = 0;
    void Begin() { StartRoutine(Poll()); }

private:
    eng::Routine Poll()
    {
        for (;;) {
            ++polls;
            co_await eng::WaitSeconds(0.2f);
        }
    }
};

class ComponentRoutineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time is static and would carry over from one test to the next.
        eng::Time::Reset();
        world.SetRoutineScheduler(scheduler);
    }
    void Advance(float seconds)
    {
        eng::Time::time += seconds;
        scheduler.ResumeFrame();
    }
    // Declared before the world, so it is destroyed after it and still exists while the world's
    // destructor stops routines.
    eng::RoutineScheduler scheduler;
    eng::World world;
};

}  // namespace

TEST_F(ComponentRoutineTest, RoutineStopsWhenItsObjectIsSwitchedOffAndDiesWithIt)
{
    eng::SceneObject& parent = world.CreateObject("parent");
    eng::SceneObject& o = world.CreateObject("poller", &parent.transform());
    Poller& p = o.AddComponent<Poller>();
    p.Begin();
    EXPECT_EQ(p.polls, 1);  // runs at once up to its first wait
    Advance(0.21f);
    EXPECT_EQ(p.polls, 2);
    parent.SetActive(false);  // switching off a parent stops the child's routines too
    EXPECT_EQ(scheduler.Count(), 0u);
    parent.SetActive(true);
    Advance(1.0f);
    // Switching the parent back on does not restart a stopped routine; Begin has to be called
    // again.
    EXPECT_EQ(p.polls, 2);

    p.Begin();
    EXPECT_EQ(scheduler.Count(), 1u);
    world.Destroy(&o);
    world.RunDestroy();
    EXPECT_EQ(scheduler.Count(), 0u);
    Advance(1.0f);  // nothing resumes into the freed component
}

TEST_F(ComponentRoutineTest, DisablingOnlyTheComponentKeepsItsRoutines)
{
    eng::SceneObject& o = world.CreateObject("poller");
    Poller& p = o.AddComponent<Poller>();
    p.Begin();
    p.SetEnabled(false);
    Advance(0.21f);
    EXPECT_EQ(p.polls, 2);
}
