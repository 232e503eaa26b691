/*
 * Reports a level event to Orlenta as JSON, to Firebase as separate parameters and to the debug
 * log as one line. The event supplies its own name, so one handler serves differently named level
 * events. Each path asks the event for LevelId() again, and that id is read from the current game
 * facts, not from stored data.
 */
#include "game/analytics/CustomLevelEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void CustomLevelEventHandler::TrackOrlentaEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                                                const GameContext&) const
{
    // The level type goes out as its name, not as an enum number, in all three outputs. The
    // attempt and level counts are widened to int64 for the dictionary.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_ATTEMPT), std::int64_t{event.Attempts}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_TYPE), Game::Analytics::LevelTypeName(event.Type)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_ID), std::string(event.LevelId())},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.LevelEventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void CustomLevelEventHandler::TrackFirebaseEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                                                 const GameContext& context,
                                                 const IAnalyticsEvent::IExtender* extender) const
{
    // The parameters match the Orlenta ones, though in a different order. The context and extender
    // reach only this path, and LogEvent must follow the last parameter for it to be part of the
    // event.
    FirebaseEventBuilder::Handle(std::string(event.LevelEventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_TYPE, Game::Analytics::LevelTypeName(event.Type))
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID, event.LevelId())
        .AddParameter(AnalyticsConstants::PARAM_ATTEMPT, event.Attempts)
        .LogEvent();
}

void CustomLevelEventHandler::TrackDebugEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                                              const GameContext&) const
{
    // Prints level, type name, level id and attempts. A daily challenge id contains a slash
    // itself, so such a line shows one more separator.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.LevelEventName, ": ", event.Level, "/",
                                                  Game::Analytics::LevelTypeName(event.Type), "/",
                                                  event.LevelId(), "/", event.Attempts));
}

}  // namespace Services::Analytics::Handlers
