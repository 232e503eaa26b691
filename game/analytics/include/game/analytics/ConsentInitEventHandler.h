/*
 * Reports which consent flow runs, through one sink interface and from a single text fixed when
 * the event is made.
 */
#pragma once

#include "game/analytics/ConsentInitEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes ConsentInitEvent to the analytics service.
class ConsentInitEventHandler final : public EventHandler<Events::ConsentInitEvent>,
                                      public IFirebaseEventHandler<Events::ConsentInitEvent> {
public:
    // The text "default" stands for the SDK's own dialog, so it is a real value and not a missing
    // one.
    void TrackFirebaseEvent(const Events::ConsentInitEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
};

}  // namespace Services::Analytics::Handlers
