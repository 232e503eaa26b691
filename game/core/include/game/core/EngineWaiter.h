#pragma once

#include "game/core/BaseController.h"

#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"

#include <functional>

namespace Core::Waiter {

class RoutinesHolder;

// The host of the game's delayed calls and timed routines, a component of
// the persistent "AppController" object; its routines run until they end or
// are stopped, across scene changes.
class EngineWaiter : public BaseControllers::BaseController {
public:
    ENG_COMPONENT(EngineWaiter)

    EngineWaiter() : BaseController("Core.Waiter.EngineWaiter") {}

    // Calls action once, at the first frame at which `seconds` of game time
    // (scaled by the time scale) have passed.
    void DelayAction(std::function<void()> action, float seconds);
    eng::Routine DelayedActionHelper(std::function<void()> action, float seconds);

    eng::RoutineHandle RunRoutine(eng::Routine routine);
    void StopRoutine(const eng::RoutineHandle& routine);
    void StopRoutines();

    // A new "CoroutinesHolder" object in the active scene, per call.
    RoutinesHolder* GetRoutinesHolder();
};

}  // namespace Core::Waiter
