#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>

namespace eng {

// co_await WaitSecondsRealtime(s): like WaitSeconds but measured on
// Time::realtimeSinceStartup, so neither the time scale nor a pause affects
// it. Checked at the frame resume points only.
class WaitSecondsRealtime {
public:
    explicit WaitSecondsRealtime(float seconds) : m_seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::RealtimeSeconds, m_seconds, nullptr, {}});
    }
    void await_resume() const noexcept {}

private:
    float m_seconds;
};

}  // namespace eng
