/*
 * Covers income and outcome of both currencies with one event type, passed to three sinks by
 * separate overrides. The sign of the amount gives the direction, and the event's name text gives
 * the currency. The total is the balance after the move, so the record has to be made once the
 * balance has changed.
 */
#pragma once

#include "game/analytics/CurrencyMovedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes CurrencyMovedEvent to the debug log, the analytics service and the backend.
class CurrencyMovedEventHandler final : public EventHandler<Game::Analytics::CurrencyMovedEvent>,
                                        public IDebugEventHandler<Game::Analytics::CurrencyMovedEvent>,
                                        public IFirebaseEventHandler<Game::Analytics::CurrencyMovedEvent>,
                                        public IOrlentaEventHandler<Game::Analytics::CurrencyMovedEvent> {
public:
    // Coin totals have lost their fraction by now: a balance of 12.9 arrives as 12, so summed
    // amounts and totals may differ slightly.
    void TrackOrlentaEvent(const Game::Analytics::CurrencyMovedEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::CurrencyMovedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::CurrencyMovedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
