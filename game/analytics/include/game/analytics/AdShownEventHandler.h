/*
 * Declares the handling of a closed ad for three sinks, run in the order debug, Firebase, Orlenta;
 * dropping an interface from the base list silently drops that sink.
 */
#pragma once

#include "game/analytics/AdShownEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdShownEvent to the debug log, the analytics service and the backend.
class AdShownEventHandler final : public EventHandler<Events::AdShownEvent>,
                                  public IDebugEventHandler<Events::AdShownEvent>,
                                  public IFirebaseEventHandler<Events::AdShownEvent>,
                                  public IOrlentaEventHandler<Events::AdShownEvent> {
public:
    // Gets the event and the context but no extender.
    void TrackOrlentaEvent(const Events::AdShownEvent& event, const GameContext& context) const override;
    // The extender is valid for the length of the call at least, and null when the event has none.
    void TrackFirebaseEvent(const Events::AdShownEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Called first of the three, and only while the debug sink is open.
    void TrackDebugEvent(const Events::AdShownEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
