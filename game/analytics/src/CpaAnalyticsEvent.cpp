/*
 * Sends a CPA event to the attribution service under its event key, passing along the event's
 * OnAccepted callback. A single handler instance, created on the first call to Handler(), serves
 * every event.
 */
#include "game/analytics/CpaAnalyticsEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Services::Analytics::Events {

const std::shared_ptr<CpaAnalyticsEvent::EventHandler>& CpaAnalyticsEvent::Handler()
{
    static const std::shared_ptr<EventHandler> handler = std::make_shared<EventHandler>();
    return handler;
}

void CpaAnalyticsEvent::EventHandler::TrackAdjustEvent(const CpaAnalyticsEvent& event,
                                                       const GameContext&) const
{
    AnalyticsPlatform::Current().Attribution().TrackEvent(event.EventKey, std::nullopt, {}, event.OnAccepted);
}

}  // namespace Services::Analytics::Events
