/*
 * Reports that the puzzle widget opened the collection, with one override per destination. Beyond
 * the event type itself, the record tells only the level read at the click, so the three paths
 * have the same single value to work from.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/PuzzleCollectionClickedEvent.h"

namespace Services::Analytics::Handlers {

// Writes PuzzleCollectionClickedEvent to the debug log, the analytics service and the backend.
class PuzzleCollectionClickedEventHandler final
    : public EventHandler<Game::Analytics::PuzzleCollectionClickedEvent>,
      public IDebugEventHandler<Game::Analytics::PuzzleCollectionClickedEvent>,
      public IFirebaseEventHandler<Game::Analytics::PuzzleCollectionClickedEvent>,
      public IOrlentaEventHandler<Game::Analytics::PuzzleCollectionClickedEvent> {
public:
    // Uses the level captured in the record, which may be older than the game's present one.
    void TrackOrlentaEvent(const Game::Analytics::PuzzleCollectionClickedEvent& event,
                           const GameContext& context) const override;
    // The one override where a caller can attach more than Level, by way of extender.
    void TrackFirebaseEvent(const Game::Analytics::PuzzleCollectionClickedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Takes no extender, so attached values do not show up here.
    void TrackDebugEvent(const Game::Analytics::PuzzleCollectionClickedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
