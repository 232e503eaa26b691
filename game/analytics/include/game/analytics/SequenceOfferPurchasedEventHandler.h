#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/SequenceOfferPurchasedEvent.h"

namespace Services::Analytics::Handlers {

// Writes SequenceOfferPurchasedEvent to the debug log, the analytics service and the backend.
class SequenceOfferPurchasedEventHandler final
    : public EventHandler<Game::Analytics::SequenceOfferPurchasedEvent>,
      public IDebugEventHandler<Game::Analytics::SequenceOfferPurchasedEvent>,
      public IFirebaseEventHandler<Game::Analytics::SequenceOfferPurchasedEvent>,
      public IOrlentaEventHandler<Game::Analytics::SequenceOfferPurchasedEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::SequenceOfferPurchasedEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::SequenceOfferPurchasedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::SequenceOfferPurchasedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
