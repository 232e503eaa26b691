#pragma once

#include "game/core/NonMonoController.h"

#include <functional>
#include <map>

namespace Core::GameStates {
class GameplaySceneState;
}

namespace Core::FSM {

// The scene-state machine: at most one current state; entering another state
// leaves the current one first (its module destroyed before the new scene
// starts loading). The states are not owned. Main thread only.
class GameplayStatesController : public BaseControllers::NonMonoController {
public:
    GameplayStatesController() : NonMonoController("Core.FSM.GameplayStatesController") {}

    // Numbers the state (0, 1, 2... in call order) and returns its entry
    // action, which calls OnStateChanged with it.
    std::function<void()> CreateStateAction(GameStates::GameplaySceneState* state);
    // Asking for the current state does nothing; only ForceReloadState
    // re-enters it.
    void OnStateChanged(GameStates::GameplaySceneState* state);
    // Leaves and re-enters the current state; nothing without one.
    void ForceReloadState();
    // Forgets the current state and the entry actions.
    void ControllerDestroy() override;

    GameStates::GameplaySceneState* currentState() const { return m_currentState; }

private:
    GameStates::GameplaySceneState* m_currentState = nullptr;
    std::map<int, std::function<void()>> m_statesActions;
};

}  // namespace Core::FSM
