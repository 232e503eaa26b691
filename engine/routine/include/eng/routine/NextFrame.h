#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>

namespace eng {

// co_await NextFrame(): resumes at the next RoutineScheduler::ResumeFrame (the
// frame's resume point, after the per-frame updates). Yielded during
// ResumeFrame, it resumes in the next frame's call, not the same one.
class NextFrame {
public:
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::NextFrame, 0.0, nullptr, {}});
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
