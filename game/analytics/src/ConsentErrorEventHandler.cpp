/*
 * Sends a consent failure to Firebase with its type and error code, next to the shared game
 * context.
 */
#include "game/analytics/ConsentErrorEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void ConsentErrorEventHandler::TrackFirebaseEvent(const Events::ConsentErrorEvent& event,
                                                  const GameContext& context,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    // This chain has a time-since-start step where the gameplay handlers add the main level.
    // LogEvent must stay last.
    FirebaseEventBuilder::Handle("consent_error", extender)
        .WithContext(context)
        .TimeSinceStart()
        .AddParameter("type", event.Type)
        .AddParameter("error_code", event.ErrorCode)
        .LogEvent();
}

}  // namespace Services::Analytics::Handlers
