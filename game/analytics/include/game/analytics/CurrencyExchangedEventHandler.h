/*
 * Reports a gems-for-coins exchange as one record that holds both amounts, so neither side has to
 * be matched up with another event. Three overrides pass that record to their sinks. The amounts
 * and source come from the caller, while the level is read from the game at construction and stays
 * fixed for each sink.
 */
#pragma once

#include "game/analytics/CurrencyExchangedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes CurrencyExchangedEvent to the debug log, the analytics service and the backend.
class CurrencyExchangedEventHandler final
    : public EventHandler<Game::Analytics::CurrencyExchangedEvent>,
      public IDebugEventHandler<Game::Analytics::CurrencyExchangedEvent>,
      public IFirebaseEventHandler<Game::Analytics::CurrencyExchangedEvent>,
      public IOrlentaEventHandler<Game::Analytics::CurrencyExchangedEvent> {
public:
    // Soft is the coin side and Hard the gem side; both are plain ints, so swapping them would
    // still compile.
    void TrackOrlentaEvent(const Game::Analytics::CurrencyExchangedEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::CurrencyExchangedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::CurrencyExchangedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
