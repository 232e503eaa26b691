/*
 * Sends one plant event down three routes: JSON to Orlenta, a parameter chain to Firebase and a
 * slash-separated line to the debug log. The routes take flower type, stage, source, room and
 * level from the event and keep nothing between calls. The field list is written out in each
 * route, so a new field has to be added three times to appear everywhere.
 */
#include "game/analytics/PlantStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void PlantStateEventHandler::TrackOrlentaEvent(const Game::Analytics::PlantStateEvent& event,
                                               const GameContext&) const
{
    // The strings are copied so that the dictionary does not depend on the event's storage. Stage
    // and level become 64-bit integers, and the braces allow only a conversion that cannot lose
    // digits.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_FLOWER_TYPE), std::string(event.FlowerType)},
        {std::string(AnalyticsConstants::PARAM_FLOWER_STAGE), std::int64_t{event.Stage}},
        {std::string(AnalyticsConstants::PARAM_FLOWER_SOURCE), std::string(event.Source)},
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void PlantStateEventHandler::TrackFirebaseEvent(const Game::Analytics::PlantStateEvent& event,
                                                const GameContext& context,
                                                const IAnalyticsEvent::IExtender* extender) const
{
    // The general context and main level go in before the plant's own fields, and LogEvent closes
    // the chain.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_FLOWER_TYPE, event.FlowerType)
        .AddParameter(AnalyticsConstants::PARAM_FLOWER_STAGE, event.Stage)
        .AddParameter(AnalyticsConstants::PARAM_FLOWER_SOURCE, event.Source)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void PlantStateEventHandler::TrackDebugEvent(const Game::Analytics::PlantStateEvent& event,
                                             const GameContext&) const
{
    // A rose at stage 2 from shop in room r1 at level 5 logs as rose/2/shop/r1/5 after the event
    // name.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.FlowerType, "/", event.Stage,
                                                  "/", event.Source, "/", event.RoomId, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
