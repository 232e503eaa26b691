/*
 * Reports a failed level the same way the completion handler reports a finished one: a dedicated
 * Orlenta call, a Firebase "level_fail" event and a debug line, with the level taken from the
 * event.
 */
#include "game/analytics/LevelFailEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void LevelFailEventHandler::TrackOrlentaEvent(const Events::LevelFailEvent& event, const GameContext&) const
{
    // The presence test comes before the dereference, so a fail without progress is still sent,
    // with an empty record string.
    AnalyticsPlatform::Current().Orlenta().LevelFail(
        event.Level, event.Progress ? event.Progress->ToRecordJson() : std::string());
}

void LevelFailEventHandler::TrackFirebaseEvent(const Events::LevelFailEvent& event,
                                               const GameContext& context,
                                               const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("level_fail", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .OnLevel(event.Level)
        .WithProgress(event.Progress)
        .LogEvent();
}

void LevelFailEventHandler::TrackDebugEvent(const Events::LevelFailEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("LevelFailEvent Level:", event.Level));
}

}  // namespace Services::Analytics::Handlers
