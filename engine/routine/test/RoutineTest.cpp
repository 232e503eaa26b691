/*
 * Tests when routines run, wait, end and get destroyed under a scheduler. Small coroutines at the
 * top leave evidence in a shared trace, in counters and flags passed by pointer, and in a count of
 * live tokens that shows when a frame is destroyed. The fixture owns the scheduler and stands in
 * for the game loop: a test starts routines, moves the clocks and resume points by hand, then
 * compares the evidence. Since a start runs the body up to its first wait, entries appear before
 * any frame has passed.
 */
#include "eng/core/Log.h"
#include "eng/core/Object.h"
#include "eng/core/Time.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/routine/RoutineSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eng::Routine;
using eng::RoutineHandle;
using eng::RoutineScheduler;
using Trace = std::vector<std::string>;

struct Owner : eng::Object {};

// Counts live copies; a routine's locals and parameters show their
// destruction through it.
struct Alive {
    explicit Alive(int& counter) : count(&counter) { ++*count; }
    Alive(const Alive& other) : count(other.count) { ++*count; }
    Alive& operator=(const Alive&) = delete;
    ~Alive() { --*count; }
    int* count;
};

// Needs one resume per step: with 2 steps the start writes step 0, the first frame step 1 and the
// second frame the end entry. With 0 steps it ends inside the start without ever waiting.
Routine Steps(Trace* trace, std::string name, int steps)
{
    for (int i = 0; i < steps; ++i) {
        trace->push_back(name + std::to_string(i));
        co_await eng::NextFrame();
    }
    trace->push_back(name + " end");
}

Routine StartsAnother(RoutineScheduler* scheduler, Trace* trace)
{
    trace->push_back("spawner0");
    co_await eng::NextFrame();
    // The new routine runs to its first wait inside this call, so its c0 lands in the trace before
    // the spawner's own end entry.
    scheduler->Start(Steps(trace, "c", 1));
    trace->push_back("spawner end");
}

// Never ends by itself; the count drops only when its frame is destroyed, which makes it the probe
// for stopping.
Routine Holding(int* alive)
{
    Alive token(*alive);
    for (;;) {
        co_await eng::NextFrame();
    }
}

// The token is a parameter, so it is copied into the coroutine frame and lives there even if the
// body never runs.
Routine Keeping(Alive token)
{
    co_await eng::NextFrame();
    (void)token;
}

Routine Timed(bool realtime, float seconds, int* resumes)
{
    for (;;) {
        if (realtime) {
            co_await eng::WaitSecondsRealtime(seconds);
        } else {
            co_await eng::WaitSeconds(seconds);
        }
        ++*resumes;
    }
}

Routine PhysicsSteps(int* resumes)
{
    for (;;) {
        co_await eng::NextPhysicsStep();
        ++*resumes;
    }
}

Routine Conditional(bool until, const bool* flag, int* calls, bool* done)
{
    // Counting the calls lets a test tell a condition that was checked and refused from one that
    // was not checked at all.
    auto condition = [flag, calls] {
        ++*calls;
        return *flag;
    };
    if (until) {
        co_await eng::WaitUntil(condition);
    } else {
        co_await eng::WaitWhile(condition);
    }
    *done = true;
}

Routine AwaitsHandle(RoutineHandle other, bool spelled, bool* done)
{
    if (spelled) {
        co_await eng::WaitRoutine(other);
    } else {
        co_await other;
    }
    *done = true;
}

Routine Parent(Trace* trace, int* alive)
{
    Alive token(*alive);
    trace->push_back("p start");
    co_await Steps(trace, "c", 2);
    trace->push_back("p after");
    co_await Steps(trace, "quick", 0);  // ends at once: no suspension
    trace->push_back("p end");
}

// Takes a pointer to the handle because the handle exists only after Start returns; the first wait
// keeps the body from reading it too early.
Routine StopsItself(const RoutineHandle* self, Trace* trace, int* alive)
{
    Alive token(*alive);
    co_await eng::NextFrame();
    self->Stop();
    // The body goes on after its own stop up to the next wait, while the handle already reports
    // that it has ended.
    trace->push_back(self->IsRunning() ? "still running" : "stopped");
    co_await eng::NextFrame();
    trace->push_back("resumed after stop");
}

Routine StopsOther(RoutineHandle other, const int* alive, Trace* trace)
{
    co_await eng::NextFrame();
    other.Stop();
    trace->push_back("other alive " + std::to_string(*alive));
}

Routine StopsFromItsCondition(RoutineScheduler* scheduler, int* alive, Trace* trace)
{
    Alive token(*alive);
    co_await eng::WaitUntil([scheduler] {
        // The stop arrives while the scheduler is evaluating this very condition, so the frame
        // holding the lambda must outlive the call for the capture to be readable below.
        scheduler->StopEverything();
        return scheduler != nullptr;  // reads the capture after the stop
    });
    trace->push_back("resumed after stop");
}

Routine StopsEverything(RoutineScheduler* scheduler, Trace* trace, int* alive)
{
    Alive token(*alive);
    co_await eng::NextFrame();
    scheduler->StopEverything();
    trace->push_back("after StopEverything");
    co_await eng::NextFrame();
    trace->push_back("resumed after stop");
}

// Throws either inside the Start call itself or on the first frame resume, two different paths
// through the scheduler.
Routine Throws(bool beforeAnyWait)
{
    if (!beforeAnyWait) {
        co_await eng::NextFrame();
    }
    throw std::runtime_error("boom");
}

// The condition is first checked at the next frame, so the start succeeds and the exception comes
// out of the scheduler's check, not out of the body.
Routine ConditionThrows(int* alive)
{
    Alive token(*alive);
    co_await eng::WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
}

// Gives each test a fresh scheduler and reset clocks. The clocks and the log switch are static, so
// they are put back afterwards and do not leak into other tests.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Time::Reset();
        m_stderr = eng::Log::StderrEnabled();
        // Some tests provoke errors on purpose; keep them off the console.
        eng::Log::SetStderrEnabled(false);
    }
    void TearDown() override
    {
        // Stop while trace and alive still exist: destroying a frame runs token destructors that
        // write to the counter, and members are destroyed in reverse order, the scheduler last.
        scheduler.StopEverything();
        eng::Log::SetStderrEnabled(m_stderr);
        eng::Time::Reset();
    }

    // One frame of the loop: the clocks advance, then the frame's resume point.
    void Frame(double gameSeconds = 0.1, double realSeconds = 0.1)
    {
        eng::Time::time += gameSeconds;
        eng::Time::realtimeSinceStartup += realSeconds;
        ++eng::Time::frameCount;
        scheduler.ResumeFrame();
    }

    RoutineScheduler scheduler;
    Trace trace;
    int alive = 0;

private:
    bool m_stderr = true;
};

TEST_F(RoutineTest, StartRunsUpToTheFirstWaitAndFramesResumeInStartOrder)
{
    const RoutineHandle a = scheduler.Start(Steps(&trace, "a", 2));
    scheduler.Start(StartsAnother(&scheduler, &trace));
    scheduler.Start(Steps(&trace, "b", 2));
    EXPECT_EQ(trace, (Trace{"a0", "spawner0", "b0"}));
    EXPECT_EQ(scheduler.Count(), 3u);
    EXPECT_TRUE(a.IsRunning());

    trace.clear();
    Frame();  // c is started during this call: its NextFrame waits for the next call
    EXPECT_EQ(trace, (Trace{"a1", "c0", "spawner end", "b1"}));

    trace.clear();
    scheduler.ResumePhysicsStep();  // frame waits ignore physics steps
    Frame();
    // Start order holds across frames: c was started after b, so it comes last although its
    // spawner stood before b.
    EXPECT_EQ(trace, (Trace{"a end", "b end", "c end"}));
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, TimedWaitsFollowTheirClock)
{
    struct Case {
        const char* name;
        bool realtime;
        float seconds;
        double gameStep;
        double realStep;
        int expectedFrame;  // the frame of the first resume; 0 = none in 40 frames
    };
    // Expected frames are the wait divided by the step of the clock in use: 1.0 / 0.25 = 4 and 1.0
    // / 0.125 = 8. The steps are powers of two, so the sums are exact and no frame is lost to
    // rounding. In the last row the game clock would reach one second at frame 2, so a 4 proves
    // the real clock is used.
    const Case cases[] = {
        {"game time", false, 1.0f, 0.25, 0.25, 4},
        {"game time at half speed", false, 1.0f, 0.125, 0.25, 8},
        {"game time while paused", false, 1.0f, 0.0, 0.25, 0},
        {"zero seconds", false, 0.0f, 0.0, 0.0, 1},
        {"negative seconds", false, -1.0f, 0.0, 0.0, 1},
        {"realtime while paused", true, 1.0f, 0.0, 0.25, 4},
        {"realtime at double speed", true, 1.0f, 0.5, 0.25, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Time::time = 10.0;  // the target counts from the clock at the wait
        eng::Time::realtimeSinceStartup = 20.0;
        int resumes = 0;
        const RoutineHandle h = scheduler.Start(Timed(c.realtime, c.seconds, &resumes));
        int firstFrame = 0;
        for (int frame = 1; frame <= 40 && firstFrame == 0; ++frame) {
            Frame(c.gameStep, c.realStep);
            if (resumes > 0) {
                firstFrame = frame;
            }
        }
        EXPECT_EQ(firstFrame, c.expectedFrame);
        if (c.seconds <= 0.0f) {
            // Re-waiting zero seconds inside ResumeFrame resumes in the next call only.
            Frame(0.0, 0.0);
            Frame(0.0, 0.0);
            // One resume in the loop above and one in each of these two frames.
            EXPECT_EQ(resumes, 3);
        }
        // Timed loops forever and writes through a pointer to this iteration's counter, so it must
        // be stopped before the counter goes out of scope.
        scheduler.Stop(h);
    }
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeOncePerStepOnly)
{
    int resumes = 0;
    scheduler.Start(PhysicsSteps(&resumes));
    Frame();
    EXPECT_EQ(resumes, 0);
    scheduler.ResumePhysicsStep();
    scheduler.ResumePhysicsStep();
    // One resume per physics step, although the body waits again at once each time; the frame
    // before added none.
    EXPECT_EQ(resumes, 2);
}

TEST_F(RoutineTest, ConditionWaitsResumeAtTheFirstFrameTheyAllow)
{
    for (const bool until : {true, false}) {
        SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
        // False blocks WaitUntil and true blocks WaitWhile; setting the flag to the value of until
        // later releases either one.
        bool flag = !until;  // not yet satisfied
        int calls = 0;
        bool done = false;
        scheduler.Start(Conditional(until, &flag, &calls, &done));
        EXPECT_EQ(calls, 0);  // never checked before the next resume point
        Frame();
        EXPECT_FALSE(done);
        EXPECT_EQ(calls, 1);
        flag = until;
        scheduler.ResumePhysicsStep();
        EXPECT_FALSE(done);
        // A physics step does not even evaluate the condition, though it would now pass.
        EXPECT_EQ(calls, 1);
        Frame();
        EXPECT_TRUE(done);
    }

    // Already satisfied: still waits for the next resume point.
    bool flag = true;
    int calls = 0;
    bool done = false;
    scheduler.Start(Conditional(true, &flag, &calls, &done));
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesAfterItEnds)
{
    for (const bool spelled : {false, true}) {
        bool done = false;
        const RoutineHandle worker = scheduler.Start(Steps(&trace, "w", 2));
        scheduler.Start(AwaitsHandle(worker, spelled, &done));
        Frame();
        EXPECT_FALSE(done);
        Frame();  // the worker ends before the waiter's turn in this call
        EXPECT_TRUE(done);
    }

    bool afterStop = false;
    const RoutineHandle stopped = scheduler.Start(Holding(&alive));
    scheduler.Start(AwaitsHandle(stopped, false, &afterStop));
    scheduler.Stop(stopped);
    // Stopping a routine does not run its waiter on the spot; the waiter goes on at the next
    // frame.
    EXPECT_FALSE(afterStop);
    Frame();
    EXPECT_TRUE(afterStop);

    bool atOnce = false;
    scheduler.Start(AwaitsHandle(stopped, false, &atOnce));  // already ended: no suspension
    EXPECT_TRUE(atOnce);
}

TEST_F(RoutineTest, NestedRoutineRunsUnderTheSameOwnerAndResumesItsParentAtItsEnd)
{
    Owner owner;
    const RoutineHandle parent = scheduler.Start(Parent(&trace, &alive), owner.Id());
    EXPECT_EQ(trace, (Trace{"p start", "c0"}));
    // The nested routine is counted beside its parent, so one Parent makes two.
    EXPECT_EQ(scheduler.Count(), 2u);
    Frame();
    Frame();
    // In the second frame the child ends and the parent carries on in the same call, through the
    // zero-step child, to its own end.
    EXPECT_EQ(trace, (Trace{"p start", "c0", "c1", "c end", "p after", "quick end", "p end"}));
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_EQ(alive, 0);

    Owner other;
    scheduler.Start(Parent(&trace, &alive), owner.Id());
    const RoutineHandle second = scheduler.Start(Parent(&trace, &alive), other.Id());
    EXPECT_EQ(scheduler.Count(), 4u);
    scheduler.StopAllOwnedBy(owner.Id());  // the parent and its nested routine
    // Two parents with a child each made four; the other owner's pair remains, which shows that
    // nested routines take their parent's owner.
    EXPECT_EQ(scheduler.Count(), 2u);
    scheduler.Stop(second);  // stopping a parent stops its nested routine
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, StoppingDestroysFramesAndRunsTheirDestructors)
{
    Owner a;
    Owner b;
    const RoutineHandle a1 = scheduler.Start(Holding(&alive), a.Id());
    scheduler.Start(Holding(&alive), a.Id());
    const RoutineHandle b1 = scheduler.Start(Holding(&alive), b.Id());
    EXPECT_EQ(alive, 3);
    scheduler.StopAllOwnedBy(a.Id());
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(scheduler.Count(), 1u);
    EXPECT_FALSE(a1.IsRunning());
    EXPECT_TRUE(b1.IsRunning());

    // A routine that was never started destroys its frame (and parameters) too.
    {
        Routine unstarted = Keeping(Alive(alive));
        // The routine of b holds one token and the unstarted frame the other; the temporary passed
        // as argument is already gone.
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 1);

    // The slot of a stopped routine is reused without reviving old handles.
    scheduler.Stop(b1);
    // Starting right after a stop makes reuse of the freed place likely; the old handle must still
    // not take the new routine for its own.
    const RoutineHandle reused = scheduler.Start(Holding(&alive), b.Id());
    EXPECT_FALSE(b1.IsRunning());
    EXPECT_TRUE(reused.IsRunning());
}

TEST_F(RoutineTest, StoppingFromInsideABodyIsDeferredToItsNextWait)
{
    RoutineHandle self;
    self = scheduler.Start(StopsItself(&self, &trace, &alive));
    const RoutineHandle victim = scheduler.Start(Holding(&alive));
    scheduler.Start(StopsOther(victim, &alive, &trace));
    // Only StopsItself and the victim hold tokens; StopsOther merely reads the counter.
    EXPECT_EQ(alive, 2);
    Frame();
    // The zero covers both cases: the first routine's frame went when it reached its next wait,
    // and the victim, being suspended, was destroyed within the Stop call.
    EXPECT_EQ(trace, (Trace{"stopped", "other alive 0"}));
    EXPECT_EQ(alive, 0);

    scheduler.Start(StopsFromItsCondition(&scheduler, &alive, &trace));
    Frame();
    // A second frame would expose a routine that was stopped from its condition but left in the
    // waiting list.
    Frame();
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, RoutineOfADestroyedOwnerIsNeverResumed)
{
    auto owner = std::make_unique<Owner>();
    scheduler.Start(Steps(&trace, "s", 3), owner->Id());
    scheduler.Start(Holding(&alive), owner->Id());
    bool flag = false;
    int calls = 0;
    bool done = false;
    scheduler.Start(Conditional(true, &flag, &calls, &done), owner->Id());
    // Read the id while the owner exists; the late start below needs the id of a dead object.
    const eng::HandleId id = owner->Id();
    owner.reset();  // without StopAllOwnedBy
    Frame();
    // Only the entry written during the start is there; the condition was not called either, and
    // the frames were destroyed.
    EXPECT_EQ(trace, (Trace{"s0"}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);

    eng::LogCapture log;
    // Starting for a dead owner gives a null handle and never enters the body, so the trace does
    // not grow.
    EXPECT_TRUE(scheduler.Start(Steps(&trace, "late", 1), id).IsNull());
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_TRUE(log.Contains("already destroyed"));
}

TEST_F(RoutineTest, SlotHoldsOneRoutineAndItsCopyIsEmpty)
{
    Owner owner;
    eng::RoutineSlot slot;
    const RoutineHandle first = slot.Start(owner.Id(), Holding(&alive), scheduler);
    slot.Start(owner.Id(), Holding(&alive), scheduler);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(slot.IsRunning());
    // The second start stopped the first routine, so one token is left.
    EXPECT_EQ(alive, 1);

    // Copying a slot does not share its routine; otherwise a copied component could stop the
    // routine of its original.
    const eng::RoutineSlot copy(slot);
    EXPECT_FALSE(copy.IsRunning());

    slot.Stop();
    EXPECT_FALSE(slot.IsRunning());
    EXPECT_EQ(alive, 0);

    RoutineHandle outlived;
    {
        eng::RoutineSlot scoped;
        outlived = scoped.Start(owner.Id(), Holding(&alive), scheduler);
    }
    EXPECT_TRUE(outlived.IsRunning());  // the owner's lifetime stops it, not the slot's
}

TEST_F(RoutineTest, StopEverythingEndsEveryKindOfWait)
{
    bool flag = false;
    int calls = 0;
    bool done = false;
    int resumes = 0;
    scheduler.Start(Holding(&alive));
    scheduler.Start(Timed(false, 5.0f, &resumes));
    scheduler.Start(PhysicsSteps(&resumes));
    scheduler.Start(Conditional(true, &flag, &calls, &done));
    scheduler.Start(Parent(&trace, &alive));
    scheduler.Start(StopsEverything(&scheduler, &trace, &alive));
    // Six starts, plus the child that Parent starts.
    EXPECT_EQ(scheduler.Count(), 7u);

    trace.clear();
    Frame();  // Holding, then the nested routine of Parent, then StopsEverything
    // The stopping routine still writes its entry after the stop, but the one behind its next wait
    // never appears.
    EXPECT_EQ(trace, (Trace{"c1", "after StopEverything"}));
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_EQ(alive, 0);
    Frame();
    scheduler.ResumePhysicsStep();
    // Neither resume point finds anything left to run, and the timed and physics waits never
    // fired.
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(resumes, 0);
}

TEST_F(RoutineTest, ExceptionEndsOnlyTheRoutineThatThrew)
{
    eng::LogCapture log;
    scheduler.Start(Throws(true));
    scheduler.Start(Steps(&trace, "s", 2));
    scheduler.Start(Throws(false));
    scheduler.Start(ConditionThrows(&alive));
    // The first Throws ended inside its start and is not counted; the other three are waiting.
    EXPECT_EQ(scheduler.Count(), 3u);
    Frame();
    Frame();
    // The routine started between the two throwing ones runs to its end undisturbed.
    EXPECT_EQ(trace, (Trace{"s0", "s1", "s end"}));
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_EQ(alive, 0);

    std::size_t errors = 0;
    for (const auto& entry : log.Entries()) {
        if (entry.kind == eng::LogKind::Error && entry.channel == "routine") {
            ++errors;
        }
    }
    // One error for each routine that threw: two from bodies and one from the condition.
    EXPECT_EQ(errors, 3u);
    EXPECT_EQ(log.Count("boom"), 2u);
    EXPECT_TRUE(log.Contains("bad condition"));
}

}  // namespace
