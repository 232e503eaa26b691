/*
 * Tests the engine's frame order, physics ticks and clocks with real parts instead of the
 * process-wide ones. Recorder components, routines, hooks, queued work and a tween all write to
 * one journal, so a single comparison fixes the order of a frame. Time is static, and each engine
 * built resets it, so the values read belong to the engine built last.
 */
#include "eng/app/Engine.h"

#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Writes a journal entry for each callback it receives. The callbacks use the pointer unchecked,
// so a default-built Recorder needs a journal before the world runs it.
class Recorder : public eng::Component {
public:
    ENG_COMPONENT(Recorder)
    explicit Recorder(Journal* j = nullptr) : journal(j) {}
    void Start() override { journal->push_back("Start"); }
    void FixedUpdate() override { journal->push_back("FixedUpdate"); }
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
    void OnDestroy() override { journal->push_back("OnDestroy"); }
    eng::Routine EveryStep()
    {
        // Waits before it writes, so the first entry comes from the first resume after a physics
        // step, not from starting the routine.
        for (;;) {
            co_await eng::NextPhysicsStep();
            journal->push_back("routine:step");
        }
    }
    eng::Routine EveryFrame()
    {
        for (;;) {
            co_await eng::NextFrame();
            journal->push_back("routine:frame");
        }
    }
    Journal* journal;
};

class EngineTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world
    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    // Declared last and so destroyed first, because it works on the four members above through
    // references.
    eng::Engine engine{world, routines, tweens, queue};
};

}  // namespace

TEST_F(EngineTest, OneFrameRunsThePhasesInOrder)
{
    Recorder& r = world.CreateObject("r").AddComponent<Recorder>(&journal);
    r.StartRoutine(r.EveryStep());
    r.StartRoutine(r.EveryFrame());
    engine.AddHook(eng::FramePhase::Input, [&] { journal.push_back("input"); });
    engine.AddHook(eng::FramePhase::AfterFixedTick, [&] { journal.push_back("physics"); });
    engine.AddHook(eng::FramePhase::AfterUpdate, [&] { journal.push_back("afterUpdate"); });
    engine.AddHook(eng::FramePhase::Render, [&] { journal.push_back("render"); });
    // Requested after the late updates yet expected before "render", which shows that destruction
    // is deferred to its own step within the same frame.
    engine.AddHook(eng::FramePhase::AfterLateUpdate, [&] { world.Destroy(&r.gameObject()); });
    queue.Post([&] { journal.push_back("completion"); });
    tweens.To([] { return 0.0f; }, [&](float) { journal.push_back("tween"); }, 1.0f, 1.0f);

    // Exactly one fixed step long, so the physics entries appear once.
    engine.RunFrame(0.02);
    EXPECT_EQ(journal,
              (Journal{"input", "completion", "Start", "FixedUpdate", "physics", "routine:step", "Update",
                       "afterUpdate", "routine:frame", "tween", "LateUpdate", "OnDestroy", "render"}));
}

TEST_F(EngineTest, PhysicsTicksComeFromAnAccumulatorAndFollowTheTimeScale)
{
    struct Case {
        float timeScale;
        double frameSeconds;
        int frames;
        int expectedTicks;
        float expectedFixedDelta;
    };
    // Expected ticks are the capped real time divided by 0.02, whatever the scale, unless it is 0.
    // Sixty frames of 1/60 s make 1 s and 50 ticks; four of 0.05 s make 0.2 s and 10. The 5 s
    // stall is cut to a third of a second, which holds 16 whole steps.
    const Case cases[] = {
        {1.0f, 1.0 / 60.0, 60, 50, 0.02f},  // 50 ticks per real second
        {0.5f, 1.0 / 60.0, 60, 50, 0.01f},  // same tick rate, each tick half as long in game time
        {1.0f, 0.05, 4, 10, 0.02f},         // 2.5 ticks per frame: the remainder carries over
        {0.0f, 1.0 / 60.0, 30, 0, 0.0f},    // paused: no ticks
        {1.0f, 5.0, 1, 16, 0.02f},          // a long stall counts a third of a second at most
    };
    for (const Case& c : cases) {
        // A new engine per case starts with an empty accumulator and no hooks, so neither leftover
        // time nor an earlier tick counter carries over. The fixture's engine becomes current
        // again when it goes.
        eng::Engine fresh(world, routines, tweens, queue);
        fresh.SetTimeScale(c.timeScale);
        int ticks = 0;
        fresh.AddHook(eng::FramePhase::AfterFixedTick, [&] { ++ticks; });
        fresh.RunFrames(c.frames, c.frameSeconds);
        EXPECT_EQ(ticks, c.expectedTicks) << "time scale " << c.timeScale << ", frame " << c.frameSeconds;
        EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime, c.expectedFixedDelta);
    }
}

TEST_F(EngineTest, GameTimeScalesButRealTimeDoesNot)
{
    engine.SetTimeScale(0.25f);
    // Ten frames of 0.1 s make 1 s of real time and, at a scale of 0.25, 0.25 s of game time. Each
    // frame is below the cap, so the unscaled and real clocks agree.
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(eng::Time::time, 0.25, 1e-6);
    EXPECT_NEAR(eng::Time::unscaledTime, 1.0, 1e-6);
    EXPECT_NEAR(eng::Time::realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_EQ(eng::Time::frameCount, 10);
    int frames = 0;
    // The predicate counts its own calls and first holds on the fourth, after three frames, well
    // within the limit of 10.
    EXPECT_TRUE(engine.RunUntil([&] { return ++frames > 3; }, 10));
}
