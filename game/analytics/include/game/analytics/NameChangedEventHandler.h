/*
 * Reports a newly applied leaderboard name along three paths. The event carries the name itself,
 * not just the fact of a change, so each override handles text typed by the player and any new use
 * of it here spreads personal data further.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/NameChangedEvent.h"

namespace Services::Analytics::Handlers {

// Writes NameChangedEvent to the debug log, the analytics service and the backend.
class NameChangedEventHandler final : public EventHandler<Game::Analytics::NameChangedEvent>,
                                      public IDebugEventHandler<Game::Analytics::NameChangedEvent>,
                                      public IFirebaseEventHandler<Game::Analytics::NameChangedEvent>,
                                      public IOrlentaEventHandler<Game::Analytics::NameChangedEvent> {
public:
    // NewName is free text, not one of a fixed set of values.
    void TrackOrlentaEvent(const Game::Analytics::NameChangedEvent& event,
                           const GameContext& context) const override;
    // An extender adds to the event's values; NewName and Level cannot be changed through the
    // const event.
    void TrackFirebaseEvent(const Game::Analytics::NameChangedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::NameChangedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
