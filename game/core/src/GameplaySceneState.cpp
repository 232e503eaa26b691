/*
 * Ties a game module's life to a scene: entering the state loads the scene and starts the module
 * once that load has finished, and leaving destroys the module and then runs the transition-out
 * callbacks. The entered and initialized flags, with a count of loads still on their way, decide
 * whether a finished load may start the module.
 */
#include "game/core/GameplaySceneState.h"

#include "eng/scene/World.h"

#include <utility>

namespace Core::GameStates {

GameplaySceneState::GameplaySceneState(BaseControllers::IModule* gameModule_, std::string sceneName_,
                                       std::function<void()> onTransitionIn, eng::World* world)
    : gameModule(gameModule_),
      sceneName(std::move(sceneName_)),
      _onTransitionIn(std::move(onTransitionIn)),
      m_world(world != nullptr ? world : &eng::World::Main())
{
}

GameplaySceneState::~GameplaySceneState()
{
    Unsubscribe();
}

void GameplaySceneState::StateTransitionIn()
{
    m_entered = true;
    m_moduleInitialized = false;
    // Connected before the load is requested, so its completion is heard. A subscription still
    // open from an earlier entry is reused, or one completion would be handled twice.
    if (!m_loadedSubscription.Active()) {
        m_loadedSubscription = m_world->OnSceneLoaded().Connect(
            [this](eng::Scene& scene, eng::LoadSceneMode mode) { OnSceneLoadComplete(scene, mode); });
    }
    if (m_world->LoadScene(sceneName, eng::LoadSceneMode::Single)) {
        ++m_pendingLoads;
    }
    if (_onTransitionIn) {
        _onTransitionIn();
    }
}

void GameplaySceneState::StateTransitionOut()
{
    m_entered = false;
    // A state left before its scene arrived has not started the module, so there is nothing to
    // destroy.
    if (m_moduleInitialized && gameModule != nullptr) {
        m_moduleInitialized = false;
        gameModule->ModuleDestroy();
    }
    // A callback may clear the list or add to it: run a copy.
    std::vector<std::function<void()>> callbacks = transitionOutComplete;
    for (auto& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

void GameplaySceneState::OnSceneLoadComplete(eng::Scene& scene, eng::LoadSceneMode /*mode*/)
{
    if (scene.name() != sceneName) {
        return;
    }
    // Entering, leaving and entering again can leave two loads pending: the first completion
    // lowers 2 to 1 and returns, the second reaches 0 and starts the module.
    if (m_pendingLoads > 0) {
        --m_pendingLoads;
    }
    if (m_pendingLoads > 0) {
        return;  // a later load of this scene replaces this one
    }
    Unsubscribe();
    if (!m_entered) {
        return;  // left before its scene finished loading
    }
    m_moduleInitialized = true;
    if (gameModule != nullptr) {
        gameModule->ModuleInit();
    }
}

void GameplaySceneState::Unsubscribe()
{
    m_loadedSubscription.Reset();
}

}  // namespace Core::GameStates
