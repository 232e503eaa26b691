/*
 * Provides shared signals, one per function. Each is a static local created on the first call, so
 * senders and listeners reach the same object whichever of them comes first.
 */
#include "game/core/MapEvents.h"

namespace Events::MapEvents {

eng::Signal<Core::IBall&>& MapEvents::OnNonActiveBallCollide()
{
    static eng::Signal<Core::IBall&> signal;
    return signal;
}

eng::Signal<eng::SceneObject&>& MapEvents::OnBallDeactivate()
{
    static eng::Signal<eng::SceneObject&> signal;
    return signal;
}

eng::Signal<bool>& MapEvents::OnPauseCameraMove()
{
    static eng::Signal<bool> signal;
    return signal;
}

eng::Signal<eng::SceneObject&>& MapEvents::OnLavaDeactivate()
{
    static eng::Signal<eng::SceneObject&> signal;
    return signal;
}

}  // namespace Events::MapEvents
