#pragma once

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/routine/RoutineScheduler.h"

namespace eng {

// A field holding at most one routine, for "only one of these at a time"
// (a blink, a poll loop): starting a new one stops the previous one first.
//
// Destroying the slot does not stop its routine: the routine's owner does
// that (its routines stop when it is switched off or destroyed), so keep the
// slot in the owner and start it with the owner's id. A copy of a slot is
// empty, so a copied component does not share the original's routine; a move
// takes the routine along. Main thread only.
class RoutineSlot {
public:
    RoutineSlot() = default;
    RoutineSlot(const RoutineSlot&) {}
    RoutineSlot(RoutineSlot&& other) noexcept;
    RoutineSlot& operator=(const RoutineSlot&) = delete;
    RoutineSlot& operator=(RoutineSlot&&) = delete;
    ~RoutineSlot() = default;

    // Stops the routine held so far, then starts this one (it runs at once up
    // to its first co_await) and holds it.
    RoutineHandle Start(HandleId owner, Routine routine,
                        RoutineScheduler& scheduler = RoutineScheduler::Main());
    // Stops the held routine and empties the slot.
    void Stop();
    bool IsRunning() const { return m_routine.IsRunning(); }
    const RoutineHandle& routine() const { return m_routine; }

private:
    RoutineHandle m_routine;
};

}  // namespace eng
