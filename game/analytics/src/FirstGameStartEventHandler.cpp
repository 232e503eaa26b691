/*
 * Reports the first game start to Firebase with context, main level and elapsed time, and to the
 * debug log by name.
 */
#include "game/analytics/FirstGameStartEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void FirstGameStartEventHandler::TrackFirebaseEvent(const Events::FirstGameStartEvent&,
                                                    const GameContext& context,
                                                    const IAnalyticsEvent::IExtender* extender) const
{
    // FirebaseEventQueue lists this name among those it keeps, so the event is queued even when
    // the backlog is full.
    FirebaseEventBuilder::Handle("first_game_start", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .TimeSinceStart()
        .LogEvent();
}

void FirstGameStartEventHandler::TrackDebugEvent(const Events::FirstGameStartEvent&, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, "FirstGameStartEvent");
}

}  // namespace Services::Analytics::Handlers
