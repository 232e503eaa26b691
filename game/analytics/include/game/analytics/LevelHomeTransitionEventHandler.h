/*
 * Reports a player's exit to the home screen along three paths that read one immutable event.
 * Attempt, Level and LevelId are fixed when the event is built, so the paths agree even if another
 * level has loaded by the time of handling.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelHomeTransitionEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelHomeTransitionEvent to the debug log, the analytics service and the backend.
class LevelHomeTransitionEventHandler final
    : public EventHandler<Game::Analytics::LevelHomeTransitionEvent>,
      public IDebugEventHandler<Game::Analytics::LevelHomeTransitionEvent>,
      public IFirebaseEventHandler<Game::Analytics::LevelHomeTransitionEvent>,
      public IOrlentaEventHandler<Game::Analytics::LevelHomeTransitionEvent> {
public:
    // LevelId travels in the event, so the backend path needs no extender to name the level.
    void TrackOrlentaEvent(const Game::Analytics::LevelHomeTransitionEvent& event,
                           const GameContext& context) const override;
    // The only path that can take extra values from an extender.
    void TrackFirebaseEvent(const Game::Analytics::LevelHomeTransitionEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Gets the same snapshot as the other two paths.
    void TrackDebugEvent(const Game::Analytics::LevelHomeTransitionEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
