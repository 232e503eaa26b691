/*
 * Keeps at most one routine per handle slot: starting stops the slot's former routine first.
 */
#include "game/core/RoutineSlots.h"

namespace Core {

void RoutineSlots::StartRoutine(eng::Component& component, eng::RoutineHandle& slot, eng::Routine routine)
{
    if (!slot.IsNull()) {
        component.StopRoutine(slot);
    }
    slot = component.StartRoutine(std::move(routine));
}

void RoutineSlots::StopRoutine(eng::Component& component, eng::RoutineHandle& slot)
{
    if (!slot.IsNull()) {
        component.StopRoutine(slot);
    }
    // Emptied so that a later start does not stop a routine through an old handle.
    slot = {};
}

}  // namespace Core
