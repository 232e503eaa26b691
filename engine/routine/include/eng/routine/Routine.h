#pragma once

#include "eng/routine/RoutinePromise.h"

#include <coroutine>

namespace eng {

// A timed routine: a C++20 coroutine returning Routine that suspends on the
// waits below and is resumed by a RoutineScheduler on the main thread.
//
//   eng::Routine Bumper::Flash(float seconds)
//   {
//       SetLit(true);
//       co_await eng::WaitSeconds(seconds);     // game time
//       co_await eng::WaitUntil([this] { return !ball().IsMoving(); });
//       co_await eng::NextPhysicsStep();
//       co_await Blink(3);                      // a nested routine
//       SetLit(false);
//   }
//   StartRoutine(Flash(0.2f));
//
// Calling the function only creates the routine (nothing of the body runs);
// RoutineScheduler::Start runs the body at once up to its first co_await.
// A routine can co_await only NextFrame, NextPhysicsStep, WaitSeconds,
// WaitSecondsRealtime, WaitUntil, WaitWhile, WaitRoutine, a RoutineHandle and
// a nested Routine (an rvalue).
//
// Pitfall: a routine's frame keeps its parameters alive (copies of by-value
// parameters), never what a lambda captured. A coroutine lambda
//   StartRoutine([count]() -> eng::Routine { co_await eng::NextFrame(); use(count); }());
// reads a destroyed capture after its first wait, because the lambda object
// dies at the end of the statement. Write routines as member functions or free
// functions taking their parameters by value, never by reference or pointer to
// temporaries (string_view and spans included). Member functions capture
// `this`: the owner's lifetime covers that, since the owner's routines stop
// when it is switched off or destroyed. Lambdas given to WaitUntil/WaitWhile
// are kept by the awaitable, but g++ 12 destroys the captures of a temporary
// inside a co_await expression twice when they own resources: capture only
// `this` or plain values (ints, pointers, handles) there, never a
// shared_ptr, string or container (keep owned state in the component).
//
// Move-only. Destroying a Routine that was never started destroys its frame
// (by-value parameters are destroyed; the body never ran).
class Routine {
public:
    using promise_type = RoutinePromise;

    // An empty routine; starting it logs a warning and runs nothing.
    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False for a default-constructed, moved-from or started routine.
    bool IsValid() const { return static_cast<bool>(m_coroutine); }

private:
    friend class RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<RoutinePromise> coroutine) : m_coroutine(coroutine) {}
    std::coroutine_handle<RoutinePromise> Release();

    std::coroutine_handle<RoutinePromise> m_coroutine;
};

}  // namespace eng
