#pragma once

#include "game/analytics/AdRevenuePaidEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdRevenuePaidEvent to the debug log and the analytics service. Each paid impression gives
// "ad_revenue" and then "ad_impression" with the same parameters.
class AdRevenuePaidEventHandler final : public EventHandler<Events::AdRevenuePaidEvent>,
                                        public IDebugEventHandler<Events::AdRevenuePaidEvent>,
                                        public IFirebaseEventHandler<Events::AdRevenuePaidEvent> {
public:
    void TrackFirebaseEvent(const Events::AdRevenuePaidEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Events::AdRevenuePaidEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
