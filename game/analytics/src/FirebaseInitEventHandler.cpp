/*
 * Reports Firebase initialization to Firebase with its duration, and to the debug log as a bare
 * name.
 */
#include "game/analytics/FirebaseInitEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void FirebaseInitEventHandler::TrackFirebaseEvent(const Events::FirebaseInitEvent& event,
                                                  const GameContext& context,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    // The duration was fixed when the event was constructed, so a delay in handling does not
    // change it. No main level is attached to this event.
    FirebaseEventBuilder::Handle("firebase_init", extender)
        .WithContext(context)
        .WithDuration(event.Duration)
        .LogEvent();
}

void FirebaseInitEventHandler::TrackDebugEvent(const Events::FirebaseInitEvent&, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, "FirebaseInit");
}

}  // namespace Services::Analytics::Handlers
