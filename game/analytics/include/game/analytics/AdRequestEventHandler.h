/*
 * Declares how an ad request reaches the debug and Firebase sinks; there is no Orlenta or Adjust
 * interface here, so the dispatcher skips those two.
 */
#pragma once

#include "game/analytics/AdRequestEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdRequestEvent to the debug log and the analytics service.
class AdRequestEventHandler final : public EventHandler<Events::AdRequestEvent>,
                                    public IDebugEventHandler<Events::AdRequestEvent>,
                                    public IFirebaseEventHandler<Events::AdRequestEvent> {
public:
    // The extender pointer is owned by the event call and is null when none was given.
    void TrackFirebaseEvent(const Events::AdRequestEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Events::AdRequestEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
