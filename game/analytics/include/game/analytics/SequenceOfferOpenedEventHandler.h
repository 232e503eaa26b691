#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/SequenceOfferOpenedEvent.h"

namespace Services::Analytics::Handlers {

// Writes SequenceOfferOpenedEvent to the debug log, the analytics service and the backend.
class SequenceOfferOpenedEventHandler final
    : public EventHandler<Game::Analytics::SequenceOfferOpenedEvent>,
      public IDebugEventHandler<Game::Analytics::SequenceOfferOpenedEvent>,
      public IFirebaseEventHandler<Game::Analytics::SequenceOfferOpenedEvent>,
      public IOrlentaEventHandler<Game::Analytics::SequenceOfferOpenedEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::SequenceOfferOpenedEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::SequenceOfferOpenedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::SequenceOfferOpenedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
