/*
 * Reports a level restart to Firebase and the debug log; these are the two outputs implemented
 * here, with no Orlenta call.
 */
#include "game/analytics/LevelRestartEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void LevelRestartEventHandler::TrackFirebaseEvent(const Events::LevelRestartEvent& event,
                                                  const GameContext& context,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    // The level comes from the event through OnLevel, while WithMainLevel works from the context,
    // so the two are separate inputs. No progress is attached, unlike complete and fail.
    FirebaseEventBuilder::Handle("level_restart", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .OnLevel(event.Level)
        .LogEvent();
}

void LevelRestartEventHandler::TrackDebugEvent(const Events::LevelRestartEvent& event,
                                               const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("LevelRestartEvent Level:", event.Level));
}

}  // namespace Services::Analytics::Handlers
