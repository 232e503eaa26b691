/*
 * Reports a reached level trigger to Orlenta, Firebase and the debug log. The name comes from the
 * event, so differently named triggers share one handler. Stage, level number and level id go to
 * both backends under the same keys, which keeps their records comparable.
 */
#include "game/analytics/LevelTriggerReachedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LevelTriggerReachedEventHandler::TrackOrlentaEvent(
    const Game::Analytics::LevelTriggerReachedEvent& event, const GameContext&) const
{
    // Stage is sent as given, while the level already includes the one added in the event's
    // constructor: stage 2 with UserLevel 6 yields 2 and 7.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_STAGE), std::int64_t{event.Stage}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_ID), std::string(event.LevelId)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LevelTriggerReachedEventHandler::TrackFirebaseEvent(
    const Game::Analytics::LevelTriggerReachedEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_STAGE, event.Stage)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID, event.LevelId)
        .LogEvent();
}

void LevelTriggerReachedEventHandler::TrackDebugEvent(const Game::Analytics::LevelTriggerReachedEvent& event,
                                                      const GameContext&) const
{
    // Values print in the order stage, level, level id, for instance "2/7/" followed by the id.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str(event.EventName, ": ", event.Stage, "/", event.Level, "/", event.LevelId));
}

}  // namespace Services::Analytics::Handlers
