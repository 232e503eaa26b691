/*
 * Logs the start of the consent flow to Firebase, tagged with the consent type the event carries.
 */
#include "game/analytics/ConsentInitEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void ConsentInitEventHandler::TrackFirebaseEvent(const Events::ConsentInitEvent& event,
                                                 const GameContext& context,
                                                 const IAnalyticsEvent::IExtender* extender) const
{
    // The extender goes straight to Handle, so extra data from the caller joins this event's
    // builder.
    FirebaseEventBuilder::Handle("consent_init", extender)
        .WithContext(context)
        .TimeSinceStart()
        .AddParameter("consent_type", event.ConsentType)
        .LogEvent();
}

}  // namespace Services::Analytics::Handlers
