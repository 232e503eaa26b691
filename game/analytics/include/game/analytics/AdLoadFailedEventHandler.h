/*
 * Declares how a failed ad load reaches two sinks; the sink interfaces in the base list decide
 * which ones AnalyticsEventCall finds by dynamic_cast.
 */
#pragma once

#include "game/analytics/AdLoadFailedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdLoadFailedEvent to the debug log and the analytics service.
class AdLoadFailedEventHandler final : public EventHandler<Events::AdLoadFailedEvent>,
                                       public IDebugEventHandler<Events::AdLoadFailedEvent>,
                                       public IFirebaseEventHandler<Events::AdLoadFailedEvent> {
public:
    // The extender is null when the event was tracked without one, so check it before use.
    void TrackFirebaseEvent(const Events::AdLoadFailedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Reached only while the guard reports the debug sink open.
    void TrackDebugEvent(const Events::AdLoadFailedEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
