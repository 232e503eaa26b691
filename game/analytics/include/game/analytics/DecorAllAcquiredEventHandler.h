/*
 * A finished room reaches three sinks through separate const overrides over one immutable record,
 * with the event type supplied by the EventHandler base rather than by this class.
 */
#pragma once

#include "game/analytics/DecorAllAcquiredEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes DecorAllAcquiredEvent to the debug log, the analytics service and the backend.
class DecorAllAcquiredEventHandler final
    : public EventHandler<Game::Analytics::DecorAllAcquiredEvent>,
      public IDebugEventHandler<Game::Analytics::DecorAllAcquiredEvent>,
      public IFirebaseEventHandler<Game::Analytics::DecorAllAcquiredEvent>,
      public IOrlentaEventHandler<Game::Analytics::DecorAllAcquiredEvent> {
public:
    // This event is stricter than DecorEachAcquiredEvent: in a room of 2 decors with 3 variants
    // each, it needs all 6 variants bought, not one for each decor.
    void TrackOrlentaEvent(const Game::Analytics::DecorAllAcquiredEvent& event,
                           const GameContext& context) const override;
    // The extender may be null, so it has to be checked before use or handed to code that accepts
    // null.
    void TrackFirebaseEvent(const Game::Analytics::DecorAllAcquiredEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Level was fixed when the record was made.
    void TrackDebugEvent(const Game::Analytics::DecorAllAcquiredEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
