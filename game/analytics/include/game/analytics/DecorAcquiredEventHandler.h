/*
 * The EventHandler base ties this class to DecorAcquiredEvent through EventType(), and each sink
 * interface adds one const override that reads the same immutable record; no state is kept here.
 */
#pragma once

#include "game/analytics/DecorAcquiredEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes DecorAcquiredEvent to the debug log, the analytics service and the backend.
class DecorAcquiredEventHandler final : public EventHandler<Game::Analytics::DecorAcquiredEvent>,
                                        public IDebugEventHandler<Game::Analytics::DecorAcquiredEvent>,
                                        public IFirebaseEventHandler<Game::Analytics::DecorAcquiredEvent>,
                                        public IOrlentaEventHandler<Game::Analytics::DecorAcquiredEvent> {
public:
    // Level is not a constructor argument of the event but is read from the game when the record
    // is made, so the sinks share one value even if the player advances before a send.
    void TrackOrlentaEvent(const Game::Analytics::DecorAcquiredEvent& event,
                           const GameContext& context) const override;
    // A null extender is a valid argument; it means the sender adds no parameters of its own.
    void TrackFirebaseEvent(const Game::Analytics::DecorAcquiredEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Price is an amount in the unit named by Currency, so the two belong together.
    void TrackDebugEvent(const Game::Analytics::DecorAcquiredEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
