/*
 * Checks that resuming waiting routines, and starting short ones again and again, takes no new
 * heap memory after a warm-up. Each test drives its own scheduler by hand: it advances the static
 * clocks, calls the resume points and compares the allocation count around the measured rounds.
 * The frame-reuse comparison is compiled out when a sanitizer is detected.
 */
#include "eng/core/Object.h"
#include "eng/core/Time.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PINBLOOM_ROUTINE_FRAMES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PINBLOOM_ROUTINE_FRAMES_FROM_HEAP 1
#endif
#endif

namespace {

struct Owner : eng::Object {};

eng::Routine Polling(const bool* flag)
{
    // One pass goes through four kinds of wait, so the steady state covers the bookkeeping of
    // each.
    for (;;) {
        co_await eng::WaitSeconds(0.05f);
        co_await eng::NextFrame();
        co_await eng::NextPhysicsStep();
        co_await eng::WaitSecondsRealtime(0.0f);
        if (*flag) {
            co_return;
        }
    }
}

eng::Routine Watching(const bool* flag)
{
    co_await eng::WaitUntil([flag] { return *flag; });
}

eng::Routine Awaiting(eng::RoutineHandle other)
{
    co_await other;
}

TEST(RoutineAllocationTest, SteadyStateFramesAllocateNothing)
{
    eng::Time::Reset();
    eng::RoutineScheduler scheduler;
    Owner owner;
    bool flag = false;
    for (int i = 0; i < 8; ++i) {
        scheduler.Start(Polling(&flag), owner.Id());
    }
    const eng::RoutineHandle watcher = scheduler.Start(Watching(&flag), owner.Id());
    scheduler.Start(Awaiting(watcher), owner.Id());

    const auto frame = [&scheduler] {
        eng::Time::time += 0.02;
        eng::Time::realtimeSinceStartup += 0.02;
        scheduler.ResumePhysicsStep();
        scheduler.ResumeFrame();
    };
    // One pass of Polling takes five frames: 0.05 s is reached in the third (0.06), NextFrame ends
    // in the fourth, and the physics and zero-second waits both end in the fifth. So each wait has
    // run once before counting begins.
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // 8 polling routines, the watcher and the one awaiting it; the flag stays false, so none has
    // ended.
    EXPECT_EQ(scheduler.Count(), 10u);
}

eng::Routine Delayed(int* done)
{
    co_await eng::WaitSeconds(0.05f);
    ++*done;
}

// Short routines started and ended all through play (a ball's delayed
// activation) take their frames from the ones ended before.
TEST(RoutineAllocationTest, RoutinesStartedAgainAndAgainReuseTheirFrames)
{
    eng::Time::Reset();
    eng::RoutineScheduler scheduler;
    Owner owner;
    int done = 0;
    const auto burst = [&] {
        for (int i = 0; i < 20; ++i) {
            scheduler.Start(Delayed(&done), owner.Id());
        }
        // The clock moves 0.1 s, well past the 0.05 s delay, so all 20 routines end before the
        // next burst needs frames.
        for (int f = 0; f < 5; ++f) {
            eng::Time::time += 0.02;
            scheduler.ResumeFrame();
        }
    };
    burst();
    burst();
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 50; ++i) {
        burst();
    }
#ifndef PINBLOOM_ROUTINE_FRAMES_FROM_HEAP
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
#else
    // The sanitizer builds take every frame from the heap, so the address
    // checker sees each one; only the routines' work is checked there.
    (void)before;
#endif
    // 2 warm-up bursts and 50 measured ones, 20 routines each.
    EXPECT_EQ(done, 52 * 20);
    EXPECT_EQ(scheduler.Count(), 0u);
}

}  // namespace
