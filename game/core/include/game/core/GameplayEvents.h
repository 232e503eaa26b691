#pragma once

#include "eng/core/Signal.h"

namespace Events::GameplayEvents {

// The course of a running level between the parts of the gameplay scene that
// hold no references to one another: the player's first action, the first
// ball in the pot, completion, failure, the end of the completion animation
// and the player's choice of replay, next level or skip. Sends are
// synchronous on the caller's thread: when a send returns every listener has
// run; a send without a listener does nothing. A listener that subscribes or
// unsubscribes during a send changes only later sends. The lists live for the
// whole process, so gameplay-scene listeners unsubscribe when destroyed.
// Main thread only.
class GameplayEvents {
public:
    static eng::Signal<>& OnReplayLevel();
    static eng::Signal<>& OnPlayNextLevel();
    static eng::Signal<>& OnCompleteAnimationOver();
    static eng::Signal<>& OnLevelComplete();
    static eng::Signal<>& OnAddBallsForComplete();
    static eng::Signal<>& OnFirstBallCollected();
    static eng::Signal<>& OnLevelFailed();
    static eng::Signal<>& OnNotEnoughBalls();
    static eng::Signal<>& OnSkipLevel();
    // Every accepted tap, pull or press of an interactive mechanism.
    static eng::Signal<>& OnPlayerInput();

    static void SendReplayLevelEvent() { OnReplayLevel().Send(); }
    static void SendPlayNextLevelEvent() { OnPlayNextLevel().Send(); }
    static void SendCompleteAnimationOverEvent() { OnCompleteAnimationOver().Send(); }
    static void SendLevelCompleteEvent() { OnLevelComplete().Send(); }
    static void SendAddBallsForComplete() { OnAddBallsForComplete().Send(); }
    static void SendFirstBallCollectedEvent() { OnFirstBallCollected().Send(); }
    static void SendLevelFailedEvent() { OnLevelFailed().Send(); }
    static void SendNotEnoughBallsEvent() { OnNotEnoughBalls().Send(); }
    static void SendSkipLevelEvent() { OnSkipLevel().Send(); }
    static void SendOnPlayerInput() { OnPlayerInput().Send(); }
};

}  // namespace Events::GameplayEvents
