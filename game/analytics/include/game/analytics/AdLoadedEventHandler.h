/*
 * Declares the handling of a loaded ad for three sinks, which AnalyticsEventCall runs in the order
 * debug, Firebase, Orlenta, each through its guard.
 */
#pragma once

#include "game/analytics/AdLoadedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdLoadedEvent to the debug log, the analytics service and the backend. Its backend operation sends
// nothing.
class AdLoadedEventHandler final : public EventHandler<Events::AdLoadedEvent>,
                                   public IDebugEventHandler<Events::AdLoadedEvent>,
                                   public IFirebaseEventHandler<Events::AdLoadedEvent>,
                                   public IOrlentaEventHandler<Events::AdLoadedEvent> {
public:
    // Because the interface is in the base list, the dispatcher's cast succeeds and this call
    // still goes through the guard; without that base the sink would be skipped.
    void TrackOrlentaEvent(const Events::AdLoadedEvent& event, const GameContext& context) const override;
    // The extender may be null.
    void TrackFirebaseEvent(const Events::AdLoadedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Events::AdLoadedEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
