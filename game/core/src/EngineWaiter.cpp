/*
 * Runs delayed actions and other coroutines on a component, which serves as their owner:
 * DelayAction wraps a callback in a coroutine, and the remaining methods start or stop routines
 * through the component base.
 */
#include "game/core/EngineWaiter.h"

#include "game/core/RoutinesHolder.h"

#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Core::Waiter {

void EngineWaiter::DelayAction(std::function<void()> action, float seconds)
{
    StartRoutine(DelayedActionHelper(std::move(action), seconds));
}

// The parameters are taken by value so that the coroutine frame owns them; a reference to the
// caller's function could dangle by the time the wait ends.
eng::Routine EngineWaiter::DelayedActionHelper(std::function<void()> action, float seconds)
{
    co_await eng::WaitSeconds(seconds);
    action();
}

eng::RoutineHandle EngineWaiter::RunRoutine(eng::Routine routine)
{
    return StartRoutine(std::move(routine));
}

void EngineWaiter::StopRoutine(const eng::RoutineHandle& routine)
{
    // The base class is named explicitly because an unqualified call would find this same method
    // and recurse without end.
    Component::StopRoutine(routine);
}

void EngineWaiter::StopRoutines()
{
    StopAllRoutines();
}

RoutinesHolder* EngineWaiter::GetRoutinesHolder()
{
    // Nothing is cached here: a second call creates a second holder object, so callers should keep
    // the pointer they get.
    eng::SceneObject& holder = gameObject().world().CreateObject("CoroutinesHolder");
    return &holder.AddComponent<RoutinesHolder>();
}

}  // namespace Core::Waiter
