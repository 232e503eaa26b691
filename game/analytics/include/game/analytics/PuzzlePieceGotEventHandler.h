#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/PuzzlePieceGotEvent.h"

namespace Services::Analytics::Handlers {

// Writes PuzzlePieceGotEvent to the debug log, the analytics service and the backend.
class PuzzlePieceGotEventHandler final : public EventHandler<Game::Analytics::PuzzlePieceGotEvent>,
                                         public IDebugEventHandler<Game::Analytics::PuzzlePieceGotEvent>,
                                         public IFirebaseEventHandler<Game::Analytics::PuzzlePieceGotEvent>,
                                         public IOrlentaEventHandler<Game::Analytics::PuzzlePieceGotEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::PuzzlePieceGotEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::PuzzlePieceGotEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::PuzzlePieceGotEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
