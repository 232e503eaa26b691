/*
 * Logs to Firebase that consent was granted, with the game context and the time since start.
 */
#include "game/analytics/ConsentGrantedEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

// The event parameter is unnamed because nothing is read from it; the event's occurrence is the
// whole message.
void ConsentGrantedEventHandler::TrackFirebaseEvent(const Events::ConsentGrantedEvent&,
                                                    const GameContext& context,
                                                    const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("consent_granted", extender)
        .WithContext(context)
        .TimeSinceStart()
        .LogEvent();
}

}  // namespace Services::Analytics::Handlers
