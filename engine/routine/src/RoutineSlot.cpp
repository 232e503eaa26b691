/*
 * Holds at most one routine: a new start stops the one before, and a move leaves the source slot
 * empty.
 */
#include "eng/routine/RoutineSlot.h"

#include <utility>

namespace eng {

RoutineSlot::RoutineSlot(RoutineSlot&& other) noexcept : m_routine(std::exchange(other.m_routine, {})) {}

RoutineHandle RoutineSlot::Start(HandleId owner, Routine routine, RoutineScheduler& scheduler)
{
    Stop();
    m_routine = scheduler.Start(std::move(routine), owner);
    return m_routine;
}

void RoutineSlot::Stop()
{
    // Empty the member first, so the slot already reads as empty while the old routine is being
    // stopped.
    const RoutineHandle previous = std::exchange(m_routine, {});
    previous.Stop();
}

}  // namespace eng
