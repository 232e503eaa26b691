/*
 * Provides the signals that request a change or reload of the game state, with a send method for
 * each. Senders and listeners need not know each other: GameStatesModule subscribes to these
 * signals and switches state when one is sent. Every accessor holds its signal as a function-local
 * static, created on first use, so subscribing works at any time and does not depend on the order
 * of static initialisation.
 */
#include "game/core/GameStateEvents.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

namespace Events::GameStateEvents {

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

eng::Signal<>& GameStateEvents::OnEnterSplashState()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& GameStateEvents::OnEnterGameplayState()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& GameStateEvents::OnEnterGalleryState()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& GameStateEvents::OnEnterRoomState()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& GameStateEvents::OnReloadState()
{
    static eng::Signal<> signal;
    return signal;
}

void GameStateEvents::SendEnterSplashStateEvent()
{
    // The line is logged before sending, so it comes ahead of whatever the subscribers log while
    // they handle the event.
    ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire splash state event");
    OnEnterSplashState().Send();
}

void GameStateEvents::SendEnterGameplayStateEvent()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire gameplay state event");
    OnEnterGameplayState().Send();
}

void GameStateEvents::SendEnterGalleryStateEvent()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire gallery state event");
    OnEnterGalleryState().Send();
}

void GameStateEvents::SendEnterRoomStateEvent()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire room state event");
    OnEnterRoomState().Send();
}

// Carries no target state: GameStatesModule answers it by reloading through its state controller.
void GameStateEvents::SendReloadStateEvent()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire reload state event");
    OnReloadState().Send();
}

}  // namespace Events::GameStateEvents
