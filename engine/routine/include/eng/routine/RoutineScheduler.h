#pragma once

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/routine/RoutineWait.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Runs routines and resumes them when what they wait for happens. The frame
// loop calls ResumePhysicsStep after each physics step and ResumeFrame once per
// frame after the per-frame updates; nothing resumes anywhere else, except a
// nested routine's parent, which resumes as soon as the nested routine runs to
// its end. Routines resume in the order they were started. No wait resumes in
// the same call in which it began.
//
// Owners are object ids (the component that started the routine). A routine
// whose owner no longer resolves (Object::Resolve(owner) == nullptr) is
// stopped at the next resume check and never resumes into its dead owner; a
// null owner means the routine belongs to nobody and runs until it ends.
//
// Stopping destroys the routine's frame (its locals' destructors run) at once,
// unless the routine is running (it stopped itself, or a routine it started
// or awaits stopped it): then its body goes on to its next co_await and the
// frame is destroyed there, never resumed. Stopping, starting and the
// Stop* calls are allowed from anywhere on the main thread, routine bodies
// and frame destructors included. Main thread only.
//
// An exception that escapes a routine's body (or a WaitUntil/WaitWhile
// condition) is logged with LogError on channel "routine" and ends that
// routine only.
class RoutineScheduler {
public:
    RoutineScheduler();
    // Destroys the frames of the routines still running (as StopEverything).
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler the engine's frame loop drives. Never destroyed: routines
    // still pending at exit are not destroyed (stop them at shutdown).
    static RoutineScheduler& Main();

    // Runs the routine at once up to its first co_await and returns its handle
    // (a handle that already reads as not running if the routine ended
    // there). An empty routine or an owner that no longer resolves is logged
    // and nothing runs (null handle).
    RoutineHandle Start(Routine routine, HandleId owner = {});

    // Does nothing for a null handle or a routine that already ended.
    void Stop(const RoutineHandle& routine);
    void StopAllOwnedBy(HandleId owner);
    // Cancels every pending wait: all routines of this scheduler end.
    void StopEverything();

    // Once per frame, after the per-frame updates: resumes routines waiting
    // for the next frame, for a time (Time::time, Time::realtimeSinceStartup)
    // they have reached, for a condition, or for a routine that has ended.
    void ResumeFrame();
    // After each physics step: resumes the routines waiting for it.
    void ResumePhysicsStep();

    // Routines started and not yet ended or stopped.
    std::size_t Count() const { return m_count; }
    bool IsRunning(const RoutineHandle& routine) const;

private:
    friend class RoutinePromise;

    struct Record {
        std::coroutine_handle<RoutinePromise> coroutine;
        HandleId owner;
        // The routine that co_awaits this one as a nested routine, if any.
        RoutineHandle parent;
        RoutineHandle awaited;
        const std::function<bool()>* condition = nullptr;
        double target = 0.0;
        // The resume pass counter at the wait; resumable in later passes only.
        std::uint64_t waitPass = 0;
        std::uint32_t generation = 1;
        RoutineWaitKind wait = RoutineWaitKind::None;
        bool live = false;     // the slot holds a frame
        bool stopped = false;  // ended or stopped; the frame goes as soon as it is not running
        bool running = false;  // its body or its condition is on the stack
        bool hasNested = false;
    };
    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    RoutineHandle StartWith(Routine routine, HandleId owner, RoutineHandle parent);
    RoutineHandle StartNested(Routine routine, std::uint32_t parentIndex);
    bool Await(std::uint32_t index, const RoutineWait& wait);
    void ResumePass(bool physicsStep);
    bool IsReady(std::uint32_t index);
    bool ConditionHolds(std::uint32_t index);
    void Resume(std::uint32_t index);
    void StopIndex(std::uint32_t index);
    void StopNestedOf(const RoutineHandle& parent);
    void Finish(std::uint32_t index, bool ranToEnd);
    void ResumeParent(const RoutineHandle& parent, const RoutineHandle& nested);
    void ReleaseSlot(std::uint32_t index);
    void CompactOrder();
    bool IsCurrent(const OrderEntry& entry) const;
    std::string Describe(std::uint32_t index) const;

    // Slot 0 is never used, so index 0 means a null handle.
    std::vector<Record> m_records;
    std::vector<std::uint32_t> m_freeSlots;
    // Slots in start order; entries of ended routines are skipped and removed
    // when no loop walks the list.
    std::vector<OrderEntry> m_order;
    std::size_t m_staleEntries = 0;
    std::size_t m_count = 0;
    std::uint64_t m_framePass = 0;
    std::uint64_t m_physicsPass = 0;
    int m_walking = 0;      // loops over m_order in progress
    int m_resumeDepth = 0;  // bodies or conditions on the stack
};

}  // namespace eng
