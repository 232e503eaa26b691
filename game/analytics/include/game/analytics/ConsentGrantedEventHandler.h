/*
 * Reports a consent form closed without error through one sink interface; the event has no fields,
 * so its occurrence is the whole message.
 */
#pragma once

#include "game/analytics/ConsentGrantedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes ConsentGrantedEvent to the analytics service.
class ConsentGrantedEventHandler final : public EventHandler<Events::ConsentGrantedEvent>,
                                         public IFirebaseEventHandler<Events::ConsentGrantedEvent> {
public:
    // With nothing to read from the event, any further detail has to come from the context or the
    // extender.
    void TrackFirebaseEvent(const Events::ConsentGrantedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
};

}  // namespace Services::Analytics::Handlers
