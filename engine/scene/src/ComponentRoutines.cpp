/*
 * Starts and stops routines for components by passing each call through the owner's world to a
 * scheduler, tagging a started routine with the component's id so that its routines can be stopped
 * together.
 */
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace eng {

RoutineScheduler& World::routines() const
{
    // A world without a scheduler of its own uses the main one.
    return m_routines != nullptr ? *m_routines : RoutineScheduler::Main();
}

void World::StopRoutinesOf(Component& c)
{
    routines().StopAllOwnedBy(c.Id());
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return m_owner->world().routines().Start(std::move(routine), Id());
}

void Component::StopRoutine(const RoutineHandle& handle)
{
    m_owner->world().routines().Stop(handle);
}

void Component::StopAllRoutines()
{
    m_owner->world().routines().StopAllOwnedBy(Id());
}

}  // namespace eng
