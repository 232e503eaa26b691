/*
 * Reports a completed puzzle picture along three paths. The event says which picture was finished
 * and how many are finished, and both numbers come from the sender, while Level is read from the
 * game when the record is made.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/PuzzlePictureFinishedEvent.h"

namespace Services::Analytics::Handlers {

// Writes PuzzlePictureFinishedEvent to the debug log, the analytics service and the backend.
class PuzzlePictureFinishedEventHandler final
    : public EventHandler<Game::Analytics::PuzzlePictureFinishedEvent>,
      public IDebugEventHandler<Game::Analytics::PuzzlePictureFinishedEvent>,
      public IFirebaseEventHandler<Game::Analytics::PuzzlePictureFinishedEvent>,
      public IOrlentaEventHandler<Game::Analytics::PuzzlePictureFinishedEvent> {
public:
    // PictureId and PictureCount are both ints, so swapping them would compile and send wrong
    // data.
    void TrackOrlentaEvent(const Game::Analytics::PuzzlePictureFinishedEvent& event,
                           const GameContext& context) const override;
    // PictureCount is a running figure, not an amount to add up across events.
    void TrackFirebaseEvent(const Game::Analytics::PuzzlePictureFinishedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Reads the same fixed numbers as the other paths.
    void TrackDebugEvent(const Game::Analytics::PuzzlePictureFinishedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
