/*
 * The handler holds no state of its own: the once-per-room rule belongs to whoever makes the
 * event, and the three sink overrides are const and work from the record they are given.
 */
#pragma once

#include "game/analytics/DecorEachAcquiredEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes DecorEachAcquiredEvent to the debug log, the analytics service and the backend.
class DecorEachAcquiredEventHandler final
    : public EventHandler<Game::Analytics::DecorEachAcquiredEvent>,
      public IDebugEventHandler<Game::Analytics::DecorEachAcquiredEvent>,
      public IFirebaseEventHandler<Game::Analytics::DecorEachAcquiredEvent>,
      public IOrlentaEventHandler<Game::Analytics::DecorEachAcquiredEvent> {
public:
    // One bought variant per decor is enough: a room of 2 decors with 3 variants each qualifies at
    // 2 purchases if they are for different decors, well before DecorAllAcquiredEvent's 6.
    void TrackOrlentaEvent(const Game::Analytics::DecorEachAcquiredEvent& event,
                           const GameContext& context) const override;
    // A null extender means there are no extra parameters from the sender.
    void TrackFirebaseEvent(const Game::Analytics::DecorEachAcquiredEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Level is the value captured when the record was made.
    void TrackDebugEvent(const Game::Analytics::DecorEachAcquiredEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
