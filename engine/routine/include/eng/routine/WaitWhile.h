#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>
#include <functional>
#include <utility>

namespace eng {

// co_await WaitWhile(condition): the opposite of WaitUntil; resumes at the
// first frame resume point (from the next one on) where the condition returns
// false. Same rules as WaitUntil otherwise.
class WaitWhile {
public:
    explicit WaitWhile(std::function<bool()> condition) : m_condition(std::move(condition)) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::While, 0.0, &m_condition, {}});
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_condition;
};

}  // namespace eng
