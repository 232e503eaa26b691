/*
 * Reports a name change to Orlenta, Firebase and the debug log under the literal name
 * "name_changed". Both backends receive the new name and the level number with the same keys. The
 * event keeps the name as it was given, so shortening it is left to the sending side.
 */
#include "game/analytics/NameChangedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void NameChangedEventHandler::TrackOrlentaEvent(const Game::Analytics::NameChangedEvent& event,
                                                const GameContext&) const
{
    // This payload does not go through AddParameter, so the name is shortened by calling Truncate
    // directly, before the JSON is built; cutting the finished JSON instead could break its
    // syntax.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_NEW_NAME),
         FirebaseEventBuilder::Truncate(std::string_view(event.NewName))},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "name_changed", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void NameChangedEventHandler::TrackFirebaseEvent(const Game::Analytics::NameChangedEvent& event,
                                                 const GameContext& context,
                                                 const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string("name_changed"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_NEW_NAME, event.NewName)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void NameChangedEventHandler::TrackDebugEvent(const Game::Analytics::NameChangedEvent& event,
                                              const GameContext&) const
{
    // Prints the name as the event holds it, without calling Truncate, then the level, as in
    // "Ace/4".
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("name_changed: ", event.NewName, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
