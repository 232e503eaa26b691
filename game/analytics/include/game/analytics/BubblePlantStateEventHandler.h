/*
 * Serves two occurrences with one event type: the plant appearing and its tooltip being toggled.
 * Both reach the same three overrides, and the event's name text is what tells them apart. Level
 * and room are captured when the record is made, so they describe that moment for each sink.
 */
#pragma once

#include "game/analytics/BubblePlantStateEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes BubblePlantStateEvent to the debug log, the analytics service and the backend.
class BubblePlantStateEventHandler final
    : public EventHandler<Game::Analytics::BubblePlantStateEvent>,
      public IDebugEventHandler<Game::Analytics::BubblePlantStateEvent>,
      public IFirebaseEventHandler<Game::Analytics::BubblePlantStateEvent>,
      public IOrlentaEventHandler<Game::Analytics::BubblePlantStateEvent> {
public:
    // For a tooltip toggle the event holds "bubble_flower_clicked"; for an appearance it holds
    // "bubble_flower_appeared".
    void TrackOrlentaEvent(const Game::Analytics::BubblePlantStateEvent& event,
                           const GameContext& context) const override;
    // The type name constant is the same for both occurrences, so it cannot tell an appearance
    // from a toggle.
    void TrackFirebaseEvent(const Game::Analytics::BubblePlantStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::BubblePlantStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
