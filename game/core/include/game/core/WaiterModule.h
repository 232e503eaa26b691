#pragma once

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"

#include <functional>

namespace Core::Waiter {

class EngineWaiter;
class RoutinesHolder;

// Delayed calls and timed routines for the whole game, hosted by an
// EngineWaiter on "AppController" so they outlive scene changes. The static
// operations act on the live module; before its ModuleInit (or when
// "AppController" was missing) they log on "[Error]" and schedule nothing.
// Main thread only.
class WaiterModule : public BaseControllers::BaseNonMonoModule {
public:
    WaiterModule() : BaseNonMonoModule("Core.Waiter.WaiterModule") {}
    ~WaiterModule() override;

    // Adds the host to "AppController" (which must exist).
    void ModuleInit() override;

    // Calls callback once after `seconds` of game time. An empty callback does
    // nothing; zero or fewer seconds call it at once, inside this call.
    static void WaitSeconds(std::function<void()> callback, float seconds);
    static eng::RoutineHandle RunRoutine(eng::Routine routine);
    static void StopRoutine(const eng::RoutineHandle& routine);
    // Cancels every pending wait and routine of the host, whoever started it.
    static void StopRoutines();
    static RoutinesHolder* GetHostObject();

    static WaiterModule* Instance() { return s_instance; }
    // The host; null before ModuleInit or once "AppController" died.
    EngineWaiter* waiter() const;

private:
    static EngineWaiter* Host();

    static inline WaiterModule* s_instance = nullptr;
    eng::Handle<EngineWaiter> m_waiter;
};

}  // namespace Core::Waiter
