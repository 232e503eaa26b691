#include "game/core/MapEvents.h"

namespace Events::MapEvents {

eng::Signal<Game::Mechanisms::BallObject&>& MapEvents::OnNonActiveBallCollide()
{
    static eng::Signal<Game::Mechanisms::BallObject&> signal;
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
