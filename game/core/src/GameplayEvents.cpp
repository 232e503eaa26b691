/*
 * Defines the gameplay signals, such as level completion, failure and replay, through which
 * gameplay code and its listeners communicate without direct references.
 */
#include "game/core/GameplayEvents.h"

namespace Events::GameplayEvents {

// Each expansion defines one accessor with its own static signal, created on first call and
// returned by reference ever after. A new event needs a line below and a matching declaration in
// the class.
#define PINBLOOM_GAMEPLAY_EVENT(Name)     \
    eng::Signal<>& GameplayEvents::Name() \
    {                                     \
        static eng::Signal<> signal;      \
        return signal;                    \
    }

PINBLOOM_GAMEPLAY_EVENT(OnReplayLevel)
PINBLOOM_GAMEPLAY_EVENT(OnPlayNextLevel)
PINBLOOM_GAMEPLAY_EVENT(OnCompleteAnimationOver)
PINBLOOM_GAMEPLAY_EVENT(OnLevelComplete)
PINBLOOM_GAMEPLAY_EVENT(OnAddBallsForComplete)
PINBLOOM_GAMEPLAY_EVENT(OnFirstBallCollected)
PINBLOOM_GAMEPLAY_EVENT(OnLevelFailed)
PINBLOOM_GAMEPLAY_EVENT(OnNotEnoughBalls)
PINBLOOM_GAMEPLAY_EVENT(OnSkipLevel)
PINBLOOM_GAMEPLAY_EVENT(OnPlayerInput)

#undef PINBLOOM_GAMEPLAY_EVENT

}  // namespace Events::GameplayEvents
