/*
 * Forwards to the handle's scheduler, which checks the generation; a null handle never reaches a
 * scheduler.
 */
#include "eng/routine/RoutineHandle.h"

#include "eng/routine/RoutineScheduler.h"

namespace eng {

bool RoutineHandle::IsRunning() const
{
    return m_scheduler != nullptr && m_scheduler->IsRunning(*this);
}

void RoutineHandle::Stop() const
{
    if (m_scheduler != nullptr) {
        m_scheduler->Stop(*this);
    }
}

}  // namespace eng
