#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/RiddlePageCompleteEvent.h"

namespace Services::Analytics::Handlers {

// Writes RiddlePageCompleteEvent to the debug log, the analytics service and the backend.
class RiddlePageCompleteEventHandler final
    : public EventHandler<Game::Analytics::RiddlePageCompleteEvent>,
      public IDebugEventHandler<Game::Analytics::RiddlePageCompleteEvent>,
      public IFirebaseEventHandler<Game::Analytics::RiddlePageCompleteEvent>,
      public IOrlentaEventHandler<Game::Analytics::RiddlePageCompleteEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::RiddlePageCompleteEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::RiddlePageCompleteEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::RiddlePageCompleteEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
