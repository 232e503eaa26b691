/*
 * Readiness of the analytics service is reported to two sinks; without the IOrlentaEventHandler
 * base, this handler offers no backend override.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/FirebaseInitEvent.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes FirebaseInitEvent to the debug log and the analytics service.
class FirebaseInitEventHandler final : public EventHandler<Events::FirebaseInitEvent>,
                                       public IDebugEventHandler<Events::FirebaseInitEvent>,
                                       public IFirebaseEventHandler<Events::FirebaseInitEvent> {
public:
    // Duration was fixed when the record was made, so it stays the same however late the send is,
    // unlike FirebaseEventBuilder::TimeSinceStart.
    void TrackFirebaseEvent(const Events::FirebaseInitEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Duration is in seconds.
    void TrackDebugEvent(const Events::FirebaseInitEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
