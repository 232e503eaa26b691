/*
 * Gives one added ball effect three ways out, one override per sink interface, all fed from the
 * same event record. The record's fields are const and its level is read when it is made, so the
 * sinks see equal values even if the player levels up in between. The class declares no data of
 * its own.
 */
#pragma once

#include "game/analytics/BallEffectActivatedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes BallEffectActivatedEvent to the debug log, the analytics service and the backend.
class BallEffectActivatedEventHandler final
    : public EventHandler<Game::Analytics::BallEffectActivatedEvent>,
      public IDebugEventHandler<Game::Analytics::BallEffectActivatedEvent>,
      public IFirebaseEventHandler<Game::Analytics::BallEffectActivatedEvent>,
      public IOrlentaEventHandler<Game::Analytics::BallEffectActivatedEvent> {
public:
    // Gets the event by reference without owning it, so anything needed after the call has to be
    // copied.
    void TrackOrlentaEvent(const Game::Analytics::BallEffectActivatedEvent& event,
                           const GameContext& context) const override;
    // Unlike the other two overrides, this one also takes an extender, through a pointer to const.
    void TrackFirebaseEvent(const Game::Analytics::BallEffectActivatedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::BallEffectActivatedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
