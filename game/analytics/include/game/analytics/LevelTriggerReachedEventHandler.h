/*
 * Serves two kinds of stage report, pins and stage triggers, with one handler. The kind travels in
 * the event's EventName, while kEventTypeName is the same for both, so code here must use
 * EventName to tell them apart.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelTriggerReachedEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelTriggerReachedEvent to the debug log, the analytics service and the backend.
class LevelTriggerReachedEventHandler final
    : public EventHandler<Game::Analytics::LevelTriggerReachedEvent>,
      public IDebugEventHandler<Game::Analytics::LevelTriggerReachedEvent>,
      public IFirebaseEventHandler<Game::Analytics::LevelTriggerReachedEvent>,
      public IOrlentaEventHandler<Game::Analytics::LevelTriggerReachedEvent> {
public:
    // Stage, Level and LevelId are all in the event, fixed before this call.
    void TrackOrlentaEvent(const Game::Analytics::LevelTriggerReachedEvent& event,
                           const GameContext& context) const override;
    // Alone among the three in accepting an extender.
    void TrackFirebaseEvent(const Game::Analytics::LevelTriggerReachedEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // EventName is what separates a pin line from a trigger line.
    void TrackDebugEvent(const Game::Analytics::LevelTriggerReachedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
