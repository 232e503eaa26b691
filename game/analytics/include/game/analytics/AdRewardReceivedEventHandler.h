/*
 * Declares the handling of a granted reward for the Firebase sink alone; the dispatcher's casts to
 * the other sink interfaces give null, so those are skipped.
 */
#pragma once

#include "game/analytics/AdRewardReceivedEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes AdRewardReceivedEvent to the analytics service.
class AdRewardReceivedEventHandler final : public EventHandler<Events::AdRewardReceivedEvent>,
                                           public IFirebaseEventHandler<Events::AdRewardReceivedEvent> {
public:
    // The extender may be null, so test it before use.
    void TrackFirebaseEvent(const Events::AdRewardReceivedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
};

}  // namespace Services::Analytics::Handlers
