#pragma once

#include "eng/routine/RoutineHandle.h"

#include <cstdint>
#include <functional>

namespace eng {

enum class RoutineWaitKind : std::uint8_t {
    None,
    NextFrame,
    NextPhysicsStep,
    GameSeconds,
    RealtimeSeconds,
    Until,
    While,
    Routine,
};

// What a suspending routine waits for. The awaitables (WaitSeconds, NextFrame,
// ...) build it and hand it to the scheduler; game code does not use it.
struct RoutineWait {
    RoutineWaitKind kind = RoutineWaitKind::None;
    // GameSeconds and RealtimeSeconds: the length of the wait; the scheduler
    // adds it to the clock at the moment of the wait.
    double seconds = 0.0;
    // Until and While: owned by the awaitable, which lives in the routine's
    // frame for as long as the routine waits.
    const std::function<bool()>* condition = nullptr;
    // Routine: the routine whose end is awaited.
    RoutineHandle awaited;
};

}  // namespace eng
