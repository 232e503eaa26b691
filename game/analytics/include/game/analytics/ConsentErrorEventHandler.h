/*
 * Reports consent failures through a single sink interface, with no debug or backend override in
 * this class.
 */
#pragma once

#include "game/analytics/ConsentErrorEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes ConsentErrorEvent to the analytics service.
class ConsentErrorEventHandler final : public EventHandler<Events::ConsentErrorEvent>,
                                       public IFirebaseEventHandler<Events::ConsentErrorEvent> {
public:
    // The event's type tells which step failed: code 3 with "form" and code 3 with "generic" are
    // different failures.
    void TrackFirebaseEvent(const Events::ConsentErrorEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
};

}  // namespace Services::Analytics::Handlers
