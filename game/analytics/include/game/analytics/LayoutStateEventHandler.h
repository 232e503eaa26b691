/*
 * Serves both directions of a screen's change with a single handler, because activation and
 * deactivation share one record type and differ only in the event's EventName. Each sink has its
 * own const method, and the object keeps nothing between calls, so it does not pair an activation
 * with its deactivation.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LayoutStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes LayoutStateEvent to the debug log, the analytics service and the backend.
class LayoutStateEventHandler final : public EventHandler<Game::Analytics::LayoutStateEvent>,
                                      public IDebugEventHandler<Game::Analytics::LayoutStateEvent>,
                                      public IFirebaseEventHandler<Game::Analytics::LayoutStateEvent>,
                                      public IOrlentaEventHandler<Game::Analytics::LayoutStateEvent> {
public:
    // The record holds no level, unlike LayoutOpenedEvent; the context is the only argument here
    // with level or session facts.
    void TrackOrlentaEvent(const Game::Analytics::LayoutStateEvent& event,
                           const GameContext& context) const override;
    // The extender is optional and may be null; this is the only one of the three methods that
    // receives it.
    void TrackFirebaseEvent(const Game::Analytics::LayoutStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::LayoutStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
