#pragma once

#include "eng/routine/RoutineHandle.h"
#include "eng/routine/RoutineWait.h"

#include <coroutine>

namespace eng {

// co_await WaitRoutine(handle), or simply co_await handle: resumes at the
// first frame resume point (from the next one on) where the other routine has
// ended, whether it ran to its end or was stopped. A routine that has already
// ended (or a null handle) does not suspend at all. Waiting for itself is
// logged and does not suspend.
class WaitRoutine {
public:
    explicit WaitRoutine(RoutineHandle routine) : m_routine(routine) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::Routine, 0.0, nullptr, m_routine});
    }
    void await_resume() const noexcept {}

private:
    RoutineHandle m_routine;
};

}  // namespace eng
