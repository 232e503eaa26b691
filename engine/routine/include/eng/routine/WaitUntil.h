#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>
#include <functional>
#include <utility>

namespace eng {

// co_await WaitUntil(condition): from the next frame resume point on, the
// scheduler calls the condition once per ResumeFrame (on the main thread) and
// resumes the routine at the first call that returns true. The routine always
// waits at least until the next resume point, even if the condition already
// holds. The condition is not called once the owner is destroyed; an empty
// condition is logged and resumes at the next resume point; a condition that
// throws is logged and ends the routine.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : m_condition(std::move(condition)) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::Until, 0.0, &m_condition, {}});
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_condition;
};

}  // namespace eng
