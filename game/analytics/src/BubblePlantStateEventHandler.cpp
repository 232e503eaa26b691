/*
 * Reports a plant state change under the name stored in the event, so one handler can serve
 * several event names. Orlenta and Firebase both receive the level and room captured by the event;
 * Firebase also gets the game context and main level.
 */
#include "game/analytics/BubblePlantStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void BubblePlantStateEventHandler::TrackOrlentaEvent(const Game::Analytics::BubblePlantStateEvent& event,
                                                     const GameContext&) const
{
    // The name stays out of this dictionary because it is passed separately to SendEvent. A
    // numeric-looking room id such as "7" is written without quotes.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void BubblePlantStateEventHandler::TrackFirebaseEvent(const Game::Analytics::BubblePlantStateEvent& event,
                                                      const GameContext& context,
                                                      const IAnalyticsEvent::IExtender* extender) const
{
    // The name is used as given, with no check here, so the creator of the event decides what
    // Firebase sees.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .LogEvent();
}

void BubblePlantStateEventHandler::TrackDebugEvent(const Game::Analytics::BubblePlantStateEvent& event,
                                                   const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.Level, "/", event.RoomId));
}

}  // namespace Services::Analytics::Handlers
