#pragma once

#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"

namespace Core {

// One timed routine per handle field of a component: starting stops the
// routine the field held, then starts the new one on the component.
class RoutineSlots {
public:
    static void StartRoutine(eng::Component& component, eng::RoutineHandle& slot, eng::Routine routine);
    // Stops the held routine, if any, and clears the field.
    static void StopRoutine(eng::Component& component, eng::RoutineHandle& slot);
};

}  // namespace Core
