/*
 * Switches between scene states, letting the old one finish leaving before the new one enters.
 * Each state gets an action that requests it; the switch itself is a callback queued on the
 * leaving state, which runs once that state has destroyed its module.
 */
#include "game/core/GameplayStatesController.h"

#include "game/core/GameplaySceneState.h"

namespace Core::FSM {

using GameStates::GameplaySceneState;

std::function<void()> GameplayStatesController::CreateStateAction(GameplaySceneState* state)
{
    // The count before insertion is the id: the first state gets 0, the second 1.
    const int id = static_cast<int>(m_statesActions.size());
    state->SetStateId(id);
    std::function<void()> action = [this, state] { OnStateChanged(state); };
    m_statesActions[id] = action;
    return action;
}

void GameplayStatesController::OnStateChanged(GameplaySceneState* state)
{
    if (state == nullptr) {
        return;
    }
    if (m_currentState == nullptr) {
        m_currentState = state;
        state->StateTransitionIn();
        return;
    }
    // Requesting the current state does nothing; ForceReloadState is the way to enter it again.
    if (state->GetStateId() == m_currentState->GetStateId()) {
        return;
    }
    GameplaySceneState* leaving = m_currentState;
    leaving->transitionOutComplete.push_back([this, leaving, state] {
        // Cleared so that this switch does not run again the next time the state is left.
        leaving->transitionOutComplete.clear();
        m_currentState = state;
        state->StateTransitionIn();
    });
    leaving->StateTransitionOut();
}

void GameplayStatesController::ForceReloadState()
{
    GameplaySceneState* state = m_currentState;
    if (state == nullptr) {
        return;
    }
    state->transitionOutComplete.push_back([state] {
        state->StateTransitionIn();
        state->transitionOutComplete.clear();
    });
    state->StateTransitionOut();
}

void GameplayStatesController::ControllerDestroy()
{
    m_currentState = nullptr;
    m_statesActions.clear();
}

}  // namespace Core::FSM
