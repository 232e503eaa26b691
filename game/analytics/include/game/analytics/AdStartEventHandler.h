/*
 * Declares how the start of a show reaches the debug and Firebase sinks; the dispatcher finds each
 * through its interface and passes over Orlenta and Adjust.
 */
#pragma once

#include "game/analytics/AdStartEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdStartEvent to the debug log and the analytics service.
class AdStartEventHandler final : public EventHandler<Events::AdStartEvent>,
                                  public IDebugEventHandler<Events::AdStartEvent>,
                                  public IFirebaseEventHandler<Events::AdStartEvent> {
public:
    // A null extender means the event was tracked without extra data.
    void TrackFirebaseEvent(const Events::AdStartEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Skipped while the guard reports the debug sink closed.
    void TrackDebugEvent(const Events::AdStartEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
