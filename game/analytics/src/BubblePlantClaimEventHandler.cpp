/*
 * Reports a claimed plant reward to Orlenta, Firebase and the debug log. The event already holds
 * the flower, stage, currency, level and room, so nothing about the player is looked up again
 * here. Orlenta receives a single object text, while Firebase receives separate parameters plus
 * the shared game context.
 */
#include "game/analytics/BubblePlantClaimEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void BubblePlantClaimEventHandler::TrackOrlentaEvent(const Game::Analytics::BubblePlantClaimEvent& event,
                                                     const GameContext&) const
{
    // Text fields go in as strings, but DictionaryToJson drops the quotes when one reads as a
    // number: a room id of "12" is sent as 12, while "room12" stays quoted. An empty room id is
    // sent as "".
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_FLOWER_TYPE), std::string(event.FlowerType)},
        {std::string(AnalyticsConstants::PARAM_FLOWER_STAGE), std::int64_t{event.Stage}},
        {std::string(AnalyticsConstants::PARAM_CURRENCY_TYPE), std::string(event.CurrencyType)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_BUBBLE_FLOWER_CLAIMED,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void BubblePlantClaimEventHandler::TrackFirebaseEvent(const Game::Analytics::BubblePlantClaimEvent& event,
                                                      const GameContext& context,
                                                      const IAnalyticsEvent::IExtender* extender) const
{
    // Uses the same event name constant as the Orlenta route, so a change to it renames the event
    // in both places. The room id is passed as the event holds it, without the number check made
    // for Orlenta.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_BUBBLE_FLOWER_CLAIMED), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_FLOWER_TYPE, event.FlowerType)
        .AddParameter(AnalyticsConstants::PARAM_FLOWER_STAGE, event.Stage)
        .AddParameter(AnalyticsConstants::PARAM_CURRENCY_TYPE, event.CurrencyType)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .LogEvent();
}

void BubblePlantClaimEventHandler::TrackDebugEvent(const Game::Analytics::BubblePlantClaimEvent& event,
                                                   const GameContext&) const
{
    // The event name is a literal here, so it does not follow a change to the constant.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("bubble_flower_claimed: ", event.FlowerType, "/", event.Stage, "/",
                          event.CurrencyType, "/", event.Level, "/", event.RoomId));
}

}  // namespace Services::Analytics::Handlers
