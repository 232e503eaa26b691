/*
 * Gives one event type, the opening of a session, a separate output method for each of three
 * sinks, by implementing one sink interface per destination. IAdjustEventHandler is not among the
 * bases, so this type has no output for the attribution SDK. The object has no fields: all input
 * arrives as the event and the session context.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/GameStartEvent.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes GameStartEvent to the debug log, the analytics service and the backend.
class GameStartEventHandler final : public EventHandler<Events::GameStartEvent>,
                                    public IDebugEventHandler<Events::GameStartEvent>,
                                    public IFirebaseEventHandler<Events::GameStartEvent>,
                                    public IOrlentaEventHandler<Events::GameStartEvent> {
public:
    void TrackOrlentaEvent(const Events::GameStartEvent& event, const GameContext& context) const override;
    // The extender is null when the sender passed none, so it must be checked before Extend is
    // called.
    void TrackFirebaseEvent(const Events::GameStartEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Takes no extender, so parameters added by one cannot show up in the log line.
    void TrackDebugEvent(const Events::GameStartEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
