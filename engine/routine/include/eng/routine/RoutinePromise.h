#pragma once

#include "eng/routine/NextFrame.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/routine/RoutineWait.h"
#include "eng/routine/WaitRoutine.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/routine/WaitUntil.h"
#include "eng/routine/WaitWhile.h"

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

class Routine;
class RoutineScheduler;

// The waits a routine may co_await. Anything else fails to compile: a foreign
// awaitable would suspend the routine without telling the scheduler, and it
// would never resume.
template <class T>
concept RoutineAwaitable = std::same_as<std::remove_cvref_t<T>, NextFrame> ||
    std::same_as<std::remove_cvref_t<T>, NextPhysicsStep> ||
    std::same_as<std::remove_cvref_t<T>, WaitSeconds> ||
    std::same_as<std::remove_cvref_t<T>, WaitSecondsRealtime> ||
    std::same_as<std::remove_cvref_t<T>, WaitUntil> || std::same_as<std::remove_cvref_t<T>, WaitWhile> ||
    std::same_as<std::remove_cvref_t<T>, WaitRoutine>;

// The promise type of Routine (the compiler uses it; game code does not). A
// routine is created suspended; RoutineScheduler::Start runs it. After its end
// the frame stays suspended at its final point until the scheduler destroys it.
class RoutinePromise {
public:
    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Logs the exception on channel "routine"; the routine then ends.
    void unhandled_exception() const;

    template <RoutineAwaitable T>
    T&& await_transform(T&& wait) const noexcept
    {
        return std::forward<T>(wait);
    }
    WaitRoutine await_transform(const RoutineHandle& other) const noexcept { return WaitRoutine(other); }
    // co_await SubRoutine(...): starts the nested routine at once under the
    // same owner and waits for its end. When it runs to its end, this routine
    // resumes right away in the same call; when it is stopped, at the next
    // frame resume point. Stopping this routine stops the nested one.
    WaitRoutine await_transform(Routine&& nested);

    // Called by the awaitables when the routine suspends. Returns false when
    // the routine goes on at once instead of suspending.
    bool Await(const RoutineWait& wait);

    // Routine frames come from per-thread free lists by size (up to 2 KiB;
    // larger ones from the heap), so a routine started again and again, as
    // play starts them, allocates nothing once its size has been freed
    // before. The sanitizer builds take every frame from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

private:
    friend class RoutineScheduler;
    RoutineScheduler* m_scheduler = nullptr;
    std::uint32_t m_index = 0;
};

}  // namespace eng
