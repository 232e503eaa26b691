/*
 * Handles two leaderboard moments, a score change and the end of a competition, through one record
 * type whose EventName tells them apart. Each sink gets the same immutable record through its own
 * const method. Nothing is remembered between calls, so score, place and index come from the event
 * alone.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LeaderboardStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes LeaderboardStateEvent to the debug log, the analytics service and the backend.
class LeaderboardStateEventHandler final
    : public EventHandler<Game::Analytics::LeaderboardStateEvent>,
      public IDebugEventHandler<Game::Analytics::LeaderboardStateEvent>,
      public IFirebaseEventHandler<Game::Analytics::LeaderboardStateEvent>,
      public IOrlentaEventHandler<Game::Analytics::LeaderboardStateEvent> {
public:
    // Level was fixed when the record was made, so a wait in the queue does not change it.
    void TrackOrlentaEvent(const Game::Analytics::LeaderboardStateEvent& event,
                           const GameContext& context) const override;
    // Test the extender for null before use, as senders may omit it.
    void TrackFirebaseEvent(const Game::Analytics::LeaderboardStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::LeaderboardStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
