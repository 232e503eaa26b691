/*
 * Routes a screen-opening record to three sinks through one stateless object, with one const
 * method per sink. The record is complete before it gets here, since its level was read from the
 * game at construction. That matters because handling can come later than the call and on another
 * thread, while the game facts are for the main thread.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LayoutOpenedEvent.h"

namespace Services::Analytics::Handlers {

// Writes LayoutOpenedEvent to the debug log, the analytics service and the backend.
class LayoutOpenedEventHandler final : public EventHandler<Game::Analytics::LayoutOpenedEvent>,
                                       public IDebugEventHandler<Game::Analytics::LayoutOpenedEvent>,
                                       public IFirebaseEventHandler<Game::Analytics::LayoutOpenedEvent>,
                                       public IOrlentaEventHandler<Game::Analytics::LayoutOpenedEvent> {
public:
    // The event's Level and the context's CurrentLevel differ in meaning: the latter is 0 until a
    // normal level has started.
    void TrackOrlentaEvent(const Game::Analytics::LayoutOpenedEvent& event,
                           const GameContext& context) const override;
    // A null extender means that the call added no parameters of its own.
    void TrackFirebaseEvent(const Game::Analytics::LayoutOpenedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::LayoutOpenedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
