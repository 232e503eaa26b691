/*
 * Connects the game state events to a state machine with one state per scene: splash, gameplay,
 * gallery and room. ModuleInit builds the states from the modules in CoreModules, creates the
 * controller and subscribes an entry action for each event. From then on a sent event drives the
 * change of state. The subscriptions are recorded so that UnsubscribeAll can remove them on
 * re-initialisation, on ModuleDestroy and in the destructor.
 */
#include "game/core/GameStatesModule.h"

#include "game/core/CoreModules.h"
#include "game/core/CoreScenes.h"
#include "game/core/GameStateEvents.h"

#include "eng/scene/Scene.h"
#include "eng/scene/World.h"

#include <string>

namespace Core::GameStates {

using Events::GameStateEvents::GameStateEvents;

GameStatesModule::GameStatesModule(eng::World* world)
    : BaseNonMonoModule("Core.GameStates.GameStatesModule"),
      m_world(world != nullptr ? world : &eng::World::Main())
{
}

GameStatesModule::~GameStatesModule()
{
    // Covers a module that is deleted without ModuleDestroy. After a normal teardown the list is
    // already empty and this does nothing.
    UnsubscribeAll();
}

eng::Signal<>& GameStatesModule::OnGameplayStateEntry()
{
    static eng::Signal<> signal;
    return signal;
}

void GameStatesModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    // On a second initialisation the old actions must go first: they refer to states that are
    // about to be replaced and would otherwise fire alongside the new ones.
    UnsubscribeAll();

    m_splashState = std::make_unique<GameplaySceneState>(
        CoreModules::SplashModule(), std::string(CoreScenes::SplashSceneName), nullptr, m_world);
    m_gameplayState = std::make_unique<GameplaySceneState>(
        CoreModules::GameProcessModule(), std::string(CoreScenes::GameplaySceneName),
        [] { OnGameplayStateEntry().Send(); }, m_world);
    m_greenhouseState = std::make_unique<GameplaySceneState>(
        CoreModules::GreenhouseModule(), std::string(CoreScenes::GallerySceneName), nullptr, m_world);
    m_roomState = std::make_unique<GameplaySceneState>(CoreModules::RoomModule(), std::string(kRoomSceneName),
                                                       nullptr, m_world);

    m_gameStatesFSM = std::make_unique<FSM::GameplayStatesController>();

    auto subscribe = [this](eng::Signal<>& signal, std::function<void()> action) {
        // The signal's address is stored with the id because an id can only be removed from the
        // signal that issued it.
        m_subscriptions.push_back({&signal, signal.Subscribe(std::move(action))});
    };
    // The action receives a raw pointer, so the states are built before this point and must
    // outlive their subscriptions.
    subscribe(GameStateEvents::OnEnterSplashState(), m_gameStatesFSM->CreateStateAction(m_splashState.get()));
    subscribe(GameStateEvents::OnEnterGameplayState(),
              m_gameStatesFSM->CreateStateAction(m_gameplayState.get()));
    subscribe(GameStateEvents::OnEnterGalleryState(),
              m_gameStatesFSM->CreateStateAction(m_greenhouseState.get()));
    subscribe(GameStateEvents::OnEnterRoomState(), m_gameStatesFSM->CreateStateAction(m_roomState.get()));
    subscribe(GameStateEvents::OnReloadState(), [this] { ForceReloadState(); });
}

void GameStatesModule::ModuleDestroy()
{
    // The entry actions point into this module: they go with it, so an event
    // sent after the module is gone reaches nothing.
    UnsubscribeAll();
    if (m_gameStatesFSM) {
        m_gameStatesFSM->ControllerDestroy();
    }
    BaseNonMonoModule::ModuleDestroy();
}

void GameStatesModule::ForceReloadState()
{
    if (m_gameStatesFSM) {
        m_gameStatesFSM->ForceReloadState();
    }
}

// Sends the entry event that matches the scene already active, so the state machine catches up
// with it. In any other scene, or with none active, nothing is sent.
void GameStatesModule::RunCurrentGameState()
{
    if (ActiveSceneIs(CoreScenes::GallerySceneName)) {
        GameStateEvents::SendEnterGalleryStateEvent();
    } else if (ActiveSceneIs(CoreScenes::GameplaySceneName)) {
        GameStateEvents::SendEnterGameplayStateEvent();
    }
}

bool GameStatesModule::IsGameplayState() const
{
    return ActiveSceneIs(CoreScenes::GameplaySceneName);
}

bool GameStatesModule::IsGreenhouseState() const
{
    return ActiveSceneIs(CoreScenes::GallerySceneName);
}

bool GameStatesModule::ActiveSceneIs(std::string_view name) const
{
    const eng::Scene* scene = m_world->activeScene();
    // There may be no active scene, in which case every name test is false.
    return scene != nullptr && scene->name() == name;
}

void GameStatesModule::UnsubscribeAll()
{
    for (const Subscription& s : m_subscriptions) {
        s.signal->Unsubscribe(s.id);
    }
    // Clearing the list makes a repeated call harmless, as the ids are not removed a second time.
    m_subscriptions.clear();
}

}  // namespace Core::GameStates
