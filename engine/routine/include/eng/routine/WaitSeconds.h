#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>

namespace eng {

// co_await WaitSeconds(s): resumes at the first frame resume point where
// Time::time (scaled game time) has reached its value at the wait plus s, so
// the wait stretches with the time scale and stands still while paused. Zero
// or negative seconds resume at the next resume point; NaN is logged and
// taken as zero.
class WaitSeconds {
public:
    explicit WaitSeconds(float seconds) : m_seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::GameSeconds, m_seconds, nullptr, {}});
    }
    void await_resume() const noexcept {}

private:
    float m_seconds;
};

}  // namespace eng
