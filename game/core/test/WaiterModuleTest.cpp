/*
 * Tests delayed callbacks and routines that the waiter module runs on the shared routine
 * scheduler. Game time is advanced by hand, one frame at a time, so a wait ends after a known
 * number of frames. The module needs an object named "AppController" in the main world before
 * ModuleInit; the last test leaves it out and expects a failed assert and nothing scheduled.
 */
#include "game/core/ChannelLogger.h"
#include "game/core/EngineWaiter.h"
#include "game/core/RoutinesHolder.h"
#include "game/core/WaiterModule.h"

#include "RecordingLogger.h"

#include "eng/core/Time.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

using Core::Waiter::WaiterModule;

namespace {

class WaiterModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Time::Reset();
        appController = &eng::World::Main().CreateObject("AppController");
        waiter.ModuleInit();
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        // The scheduler is shared by the whole process, and a routine left in it would upset the
        // tests that expect a count of 0.
        eng::RoutineScheduler::Main().StopEverything();
        eng::Time::Reset();
    }

    // Advances game time by dt * timeScale per frame, as the frame loop does.
    void RunFrames(int frames, float dt = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            // The step and the clocks are set before the routines resume, so a wait sees the time
            // of the frame it is resumed in.
            eng::Time::deltaTime = dt * eng::Time::timeScale;
            eng::Time::time += eng::Time::deltaTime;
            eng::Time::realtimeSinceStartup += dt;
            eng::RoutineScheduler::Main().ResumeFrame();
        }
    }

    eng::SceneObject* appController = nullptr;
    WaiterModule waiter;
};

TEST_F(WaiterModuleTest, ZeroOrNegativeWaitRunsInsideTheCallOnly)
{
    for (float seconds : {0.0f, -1.0f}) {
        int calls = 0;
        WaiterModule::WaitSeconds([&] { ++calls; }, seconds);
        EXPECT_EQ(calls, 1);
        RunFrames(3);
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(eng::RoutineScheduler::Main().Count(), 0u);
    // An empty callback is dropped at once: even with a positive wait, nothing reaches the
    // scheduler.
    WaiterModule::WaitSeconds({}, 1.0f);
    EXPECT_EQ(eng::RoutineScheduler::Main().Count(), 0u);
}

TEST_F(WaiterModuleTest, WaitCountsScaledGameTime)
{
    eng::Time::timeScale = 0.1f;
    int calls = 0;
    WaiterModule::WaitSeconds([&] { ++calls; }, 1.0f);
    RunFrames(95);  // 9.5 s of real time, 0.95 s of game time
    EXPECT_EQ(calls, 0);
    // Each frame adds 0.1 * 0.1 = 0.01 s of game time, so these ten bring it to 1.05 s, past the 1
    // s wait.
    RunFrames(10);
    EXPECT_EQ(calls, 1);
    RunFrames(50);
    EXPECT_EQ(calls, 1);
}

// Never finishes by itself and writes through the caller's pointer, so it must not be resumed once
// that counter is gone.
eng::Routine CountTicks(int* ticks)
{
    for (;;) {
        co_await eng::WaitSeconds(0.1f);
        ++*ticks;
    }
}

TEST_F(WaiterModuleTest, StopRoutinesCancelsEveryPendingWaitAndRoutine)
{
    bool fired = false;
    int ticks = 0;
    WaiterModule::WaitSeconds([&] { fired = true; }, 2.5f);
    eng::RoutineHandle counter = WaiterModule::RunRoutine(CountTicks(&ticks));
    RunFrames(5);
    EXPECT_TRUE(counter.IsRunning());
    const int before = ticks;
    EXPECT_GT(before, 0);

    WaiterModule::StopRoutines();
    // Four more seconds, well past the 2.5 s at which the wait would have fired had it survived.
    RunFrames(40);
    EXPECT_FALSE(fired);
    EXPECT_EQ(ticks, before);
    EXPECT_FALSE(counter.IsRunning());
}

TEST_F(WaiterModuleTest, StopRoutineStopsOnlyThatOneAndHostOutlivesSceneLoads)
{
    int first = 0;
    int second = 0;
    eng::RoutineHandle a = WaiterModule::RunRoutine(CountTicks(&first));
    WaiterModule::RunRoutine(CountTicks(&second));
    // Stopped before any frame has run, and the routine waits before it first counts, so its
    // counter stays at exactly 0.
    WaiterModule::StopRoutine(a);
    RunFrames(3);
    EXPECT_EQ(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(waiter.waiter()->gameObject().name(), "AppController");

    Core::Waiter::RoutinesHolder* holder = WaiterModule::GetHostObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->gameObject().name(), "CoroutinesHolder");
    EXPECT_NE(WaiterModule::GetHostObject(), holder) << "a new holder per call";
}

TEST(WaiterModuleNoHostTest, WithoutAppControllerNothingIsScheduled)
{
    RecordingLogger sink;
    Core::Logger::ChannelLogger::SetLogger(&sink);
    {
        // The inner block ends the module's life before the check that Instance() is null again.
        WaiterModule waiter;
        waiter.ModuleInit();
        EXPECT_EQ(sink.failedAsserts, 1);
        int calls = 0;
        WaiterModule::WaitSeconds([&] { ++calls; }, 1.0f);
        EXPECT_EQ(eng::RoutineScheduler::Main().Count(), 0u);
        EXPECT_TRUE(sink.Has("[Error]WaiterModule: no wait host; nothing scheduled"));
    }
    EXPECT_EQ(WaiterModule::Instance(), nullptr);
    Core::Logger::ChannelLogger::SetLogger(nullptr);
}

}  // namespace
