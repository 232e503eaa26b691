/*
 * Reports a level start through Orlenta's LevelStart call, a Firebase "level_start" event and a
 * debug line. The level is passed on exactly as the event holds it; no offset is added here,
 * unlike in the events that derive theirs from UserLevel.
 */
#include "game/analytics/LevelStartEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void LevelStartEventHandler::TrackOrlentaEvent(const Events::LevelStartEvent& event, const GameContext&) const
{
    // No record string goes along, in contrast to complete and fail.
    AnalyticsPlatform::Current().Orlenta().LevelStart(event.Level);
}

void LevelStartEventHandler::TrackFirebaseEvent(const Events::LevelStartEvent& event,
                                                const GameContext& context,
                                                const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("level_start", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .OnLevel(event.Level)
        .LogEvent();
}

void LevelStartEventHandler::TrackDebugEvent(const Events::LevelStartEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("LevelStartEvent Level:", event.Level));
}

}  // namespace Services::Analytics::Handlers
