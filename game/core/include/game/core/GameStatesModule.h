#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/GameplaySceneState.h"
#include "game/core/GameplayStatesController.h"

#include "eng/core/Signal.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class World;
}

namespace Core::GameStates {

// The four scene states and their events. ModuleInit builds the states from
// the scene modules in CoreModules (set them first), numbers them splash 0,
// gameplay 1, greenhouse 2, room 3, and subscribes their entry actions to
// GameStateEvents; ModuleDestroy undoes that. Main thread only.
class GameStatesModule : public BaseControllers::BaseNonMonoModule {
public:
    static constexpr std::string_view kRoomSceneName = "Room1";

    // world: where the scenes load (World::Main() when null); it must outlive the module.
    explicit GameStatesModule(eng::World* world = nullptr);
    ~GameStatesModule() override;

    void ModuleInit() override;
    void ModuleDestroy() override;

    // The subscriber of the reload event.
    void ForceReloadState();
    // Sends the gallery event when the active scene is "Gallery", the
    // gameplay event when it is "Gameplay", else nothing (a game started from
    // "Loader" is sent on by the loader).
    void RunCurrentGameState();
    bool IsGameplayState() const;
    bool IsGreenhouseState() const;

    // Raised on every entry into the gameplay state, right after its scene
    // load was asked for: the notifications layer subscribes its permission
    // request here.
    static eng::Signal<>& OnGameplayStateEntry();

    // Null before ModuleInit and after ModuleDestroy.
    GameplaySceneState* splashState() const { return m_splashState.get(); }
    GameplaySceneState* gameplayState() const { return m_gameplayState.get(); }
    GameplaySceneState* greenhouseState() const { return m_greenhouseState.get(); }
    GameplaySceneState* roomState() const { return m_roomState.get(); }
    FSM::GameplayStatesController* gameStatesFSM() const { return m_gameStatesFSM.get(); }

private:
    bool ActiveSceneIs(std::string_view name) const;
    void UnsubscribeAll();

    eng::World* m_world;
    std::unique_ptr<FSM::GameplayStatesController> m_gameStatesFSM;
    std::unique_ptr<GameplaySceneState> m_splashState;
    std::unique_ptr<GameplaySceneState> m_gameplayState;
    std::unique_ptr<GameplaySceneState> m_greenhouseState;
    std::unique_ptr<GameplaySceneState> m_roomState;
    struct Subscription {
        eng::Signal<>* signal;
        std::uint64_t id;
    };
    std::vector<Subscription> m_subscriptions;
};

}  // namespace Core::GameStates
