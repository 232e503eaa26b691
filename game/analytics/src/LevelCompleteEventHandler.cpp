/*
 * Reports a completed level through Orlenta's dedicated LevelComplete call, a Firebase
 * "level_complete" event and a debug line. Progress is optional: both backends are still called
 * without it.
 */
#include "game/analytics/LevelCompleteEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void LevelCompleteEventHandler::TrackOrlentaEvent(const Events::LevelCompleteEvent& event,
                                                  const GameContext&) const
{
    // Missing progress becomes an empty string, not an empty JSON object; present progress is
    // serialized with ToRecordJson.
    AnalyticsPlatform::Current().Orlenta().LevelComplete(
        event.Level, event.Progress ? event.Progress->ToRecordJson() : std::string());
}

void LevelCompleteEventHandler::TrackFirebaseEvent(const Events::LevelCompleteEvent& event,
                                                   const GameContext& context,
                                                   const IAnalyticsEvent::IExtender* extender) const
{
    // Progress is handed over without a test here, so WithProgress receives the empty case too.
    FirebaseEventBuilder::Handle("level_complete", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .OnLevel(event.Level)
        .WithProgress(event.Progress)
        .LogEvent();
}

void LevelCompleteEventHandler::TrackDebugEvent(const Events::LevelCompleteEvent& event,
                                                const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("LevelCompleteEvent Level:", event.Level));
}

}  // namespace Services::Analytics::Handlers
