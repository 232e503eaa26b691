/*
 * Declares the handling of a missing ad for three sinks, run in the order debug, Firebase,
 * Orlenta; a sink is found through the matching interface in the base list.
 */
#pragma once

#include "game/analytics/AdNoFillEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdNoFillEvent to the debug log, the analytics service and the backend.
class AdNoFillEventHandler final : public EventHandler<Events::AdNoFillEvent>,
                                   public IDebugEventHandler<Events::AdNoFillEvent>,
                                   public IFirebaseEventHandler<Events::AdNoFillEvent>,
                                   public IOrlentaEventHandler<Events::AdNoFillEvent> {
public:
    // Runs after the Firebase operation and gets no extender, so extender data can't reach the
    // backend this way.
    void TrackOrlentaEvent(const Events::AdNoFillEvent& event, const GameContext& context) const override;
    // The extender is borrowed from the call and may be null.
    void TrackFirebaseEvent(const Events::AdNoFillEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Events::AdNoFillEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
