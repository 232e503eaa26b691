/*
 * Each sink gets its own const override over the same DecorChangedEvent, and the EventHandler base
 * derives the event type from the template argument, so changing the event class means changing
 * all four bases together.
 */
#pragma once

#include "game/analytics/DecorChangedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes DecorChangedEvent to the debug log, the analytics service and the backend.
class DecorChangedEventHandler final : public EventHandler<Game::Analytics::DecorChangedEvent>,
                                       public IDebugEventHandler<Game::Analytics::DecorChangedEvent>,
                                       public IFirebaseEventHandler<Game::Analytics::DecorChangedEvent>,
                                       public IOrlentaEventHandler<Game::Analytics::DecorChangedEvent> {
public:
    // The event's constructor takes the old variant before the new one, while the fields are
    // declared the other way round: a change from 1 to 2 passes 1, 2 and gives OldDecorVariant 1,
    // DecorVariant 2.
    void TrackOrlentaEvent(const Game::Analytics::DecorChangedEvent& event,
                           const GameContext& context) const override;
    // The extender belongs to the sender and may be null.
    void TrackFirebaseEvent(const Game::Analytics::DecorChangedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Both variants are plain ints, so swapping them still compiles.
    void TrackDebugEvent(const Game::Analytics::DecorChangedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
