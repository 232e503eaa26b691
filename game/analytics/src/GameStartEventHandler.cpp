/*
 * Reports the start of a game to three places: a small JSON event for Orlenta, a Firebase event
 * put together by a builder, and a line on the debug channel. The first two draw on the game
 * context and leave the event unread, while the debug line does the reverse.
 */
#include "game/analytics/GameStartEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

#include <cmath>

namespace Services::Analytics::Handlers {

void GameStartEventHandler::TrackOrlentaEvent(const Events::GameStartEvent&, const GameContext& context) const
{
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    // Rounds to the nearest whole number, halves away from zero, so 2.5 is reported as 3.
    const long long loadTime = std::llround(platform.Lumeno().RealtimeSinceStartup());
    // Both values sit inside quotes, so the payload carries strings and not numbers, as in
    // "load_time":"3".
    platform.Orlenta().SendEvent("game_start", eng::Str("{\"load_time\":\"", loadTime, "\",\"session_nr\":\"",
                                                        context.SessionId, "\"}"));
}

void GameStartEventHandler::TrackFirebaseEvent(const Events::GameStartEvent&, const GameContext& context,
                                               const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("game_start", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .TimeSinceStart()
        .AddParameter("lumeno_version", "0.27")
        .LogEvent();
}

void GameStartEventHandler::TrackDebugEvent(const Events::GameStartEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("GameStartEvent SessionId:", event.SessionId));
}

}  // namespace Services::Analytics::Handlers
