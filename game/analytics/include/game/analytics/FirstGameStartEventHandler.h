/*
 * The first start goes to two sinks through const overrides, and the class has no
 * IOrlentaEventHandler base, so it has no backend override.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/FirstGameStartEvent.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes FirstGameStartEvent to the debug log and the analytics service.
class FirstGameStartEventHandler final : public EventHandler<Events::FirstGameStartEvent>,
                                         public IDebugEventHandler<Events::FirstGameStartEvent>,
                                         public IFirebaseEventHandler<Events::FirstGameStartEvent> {
public:
    // The event has no fields of its own, so any parameters come from the context or the extender,
    // which may be null.
    void TrackFirebaseEvent(const Events::FirstGameStartEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // With no fields in the event, its name carries the meaning.
    void TrackDebugEvent(const Events::FirstGameStartEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
