#pragma once

#include "eng/routine/RoutineWait.h"

#include <coroutine>

namespace eng {

// co_await NextPhysicsStep(): resumes at the next
// RoutineScheduler::ResumePhysicsStep, which the frame loop calls after each
// physics step (a frame may run none, one or several steps).
class NextPhysicsStep {
public:
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> routine) const
    {
        return routine.promise().Await(RoutineWait{RoutineWaitKind::NextPhysicsStep, 0.0, nullptr, {}});
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
