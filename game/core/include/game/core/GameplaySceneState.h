#pragma once

#include "game/core/IModule.h"

#include "eng/core/Signal.h"
#include "eng/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace Core::GameStates {

// One scene state: the scene loaded on entry and the module that runs it.
// Entering starts a single-mode load of the scene and initialises the module
// once the world reports that scene loaded; leaving destroys the module at
// once. The module is not owned (the registry keeps it). Main thread only.
class GameplaySceneState {
public:
    // onTransitionIn may be empty; it runs on every entry right after the
    // load has been asked for, without waiting for it. world: the world whose
    // scenes are loaded (World::Main() when null); it must outlive the state.
    GameplaySceneState(BaseControllers::IModule* gameModule, std::string sceneName,
                       std::function<void()> onTransitionIn, eng::World* world = nullptr);
    ~GameplaySceneState();
    GameplaySceneState(const GameplaySceneState&) = delete;
    GameplaySceneState& operator=(const GameplaySceneState&) = delete;

    // When entries follow each other before their loads finish, only the
    // last load of this scene initialises the module, and only while the
    // state is still the one entered, so the module is initialised once per
    // completed entry.
    void StateTransitionIn();
    // Destroys the module when this state initialised it (a state left before
    // its scene finished loading has nothing to destroy), then runs and keeps
    // the transitionOutComplete callbacks (a callback may clear the list).
    void StateTransitionOut();
    // Scene-loaded notification: other scenes (additive rooms, other loads)
    // pass by.
    void OnSceneLoadComplete(eng::Scene& scene, eng::LoadSceneMode mode);

    void SetStateId(int id) { stateId = id; }
    int GetStateId() const { return stateId; }

    // Whether the module has been initialised since the last entry.
    bool isModuleInitialized() const { return m_moduleInitialized; }

    BaseControllers::IModule* gameModule;
    std::string sceneName;
    // -1 until the state machine numbers it.
    int stateId = -1;
    std::vector<std::function<void()>> transitionOutComplete;

private:
    void Unsubscribe();

    std::function<void()> _onTransitionIn;
    eng::World* m_world;
    eng::Subscription m_loadedSubscription;
    int m_pendingLoads = 0;
    bool m_entered = false;
    bool m_moduleInitialized = false;
};

}  // namespace Core::GameStates
