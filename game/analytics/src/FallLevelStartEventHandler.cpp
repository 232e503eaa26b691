/*
 * Reports a fallback level start to Orlenta as a JSON dictionary, to Firebase through the event
 * builder, and to the debug log as one line. Orlenta and Firebase share the event name constant
 * and the same four event values, but Firebase also receives the game context, the main level and
 * whatever the extender adds. The three methods keep no state.
 */
#include "game/analytics/FallLevelStartEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void FallLevelStartEventHandler::TrackOrlentaEvent(
    const Services::Analytics::Events::FallLevelStartEvent& event, const GameContext&) const
{
    // The level type goes out under PARAM_FALLBACK_TYPE here but under PARAM_LEVEL_TYPE in the
    // Firebase event, so a change to one key does not carry over to the other. The level is
    // widened to std::int64_t, the integer type a context value holds.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_FALLBACK_TYPE),
         Game::Analytics::FallbackLevelTypeName(event.Type)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_ID), std::string(event.LevelId)},
        {std::string(AnalyticsConstants::PARAM_REPLACE_LEVEL_ID), std::string(event.ReplaceLevelId)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_FALLBACK_LEVEL_LOAD,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void FallLevelStartEventHandler::TrackFirebaseEvent(
    const Services::Analytics::Events::FallLevelStartEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // Handle runs the extender before returning, so its parameters come ahead of the context.
    // LogEvent must stay last because it moves the collected data out of the builder.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_FALLBACK_LEVEL_LOAD), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_TYPE,
                      Game::Analytics::FallbackLevelTypeName(event.Type))
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID, event.LevelId)
        .AddParameter(AnalyticsConstants::PARAM_REPLACE_LEVEL_ID, event.ReplaceLevelId)
        .LogEvent();
}

void FallLevelStartEventHandler::TrackDebugEvent(
    const Services::Analytics::Events::FallLevelStartEvent& event, const GameContext&) const
{
    // For type Fallback, level 12 and ids a and b the line reads "fallback_level_load:
    // Fallback/12/a/b".
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("fallback_level_load: ", Game::Analytics::FallbackLevelTypeName(event.Type), "/",
                          event.Level, "/", event.LevelId, "/", event.ReplaceLevelId));
}

}  // namespace Services::Analytics::Handlers
