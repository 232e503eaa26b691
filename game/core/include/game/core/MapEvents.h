#pragma once

#include "game/core/IBall.h"

#include "eng/core/Signal.h"

namespace eng {
class SceneObject;
}

namespace Events::MapEvents {

// The physical happenings inside a running level: a grey ball touched by an
// activated one, a ball gone out of play, the camera's follow paused while a
// mechanism is held, a lava drop gone. Synchronous sends on the caller's
// thread; a send without a listener does nothing (the two that carry a ball
// included). The arguments are only valid during the call: listeners that
// keep one store an eng::Handle. Main thread only.
class MapEvents {
public:
    // The grey ball that is to be activated.
    static eng::Signal<Core::IBall&>& OnNonActiveBallCollide();
    // The scene object of the ball that left play.
    static eng::Signal<eng::SceneObject&>& OnBallDeactivate();
    // true pauses the camera's follow, false resumes it.
    static eng::Signal<bool>& OnPauseCameraMove();
    // The scene object of the lava drop that was removed.
    static eng::Signal<eng::SceneObject&>& OnLavaDeactivate();

    static void SendNonActiveBallCollideEvent(Core::IBall& ball) { OnNonActiveBallCollide().Send(ball); }
    static void SendBallDeactivateEvent(eng::SceneObject& ball) { OnBallDeactivate().Send(ball); }
    static void SendPauseCameraMoveEvent(bool pauseState) { OnPauseCameraMove().Send(pauseState); }
    static void SendLavaDeactivateEvent(eng::SceneObject& drop) { OnLavaDeactivate().Send(drop); }
};

}  // namespace Events::MapEvents
