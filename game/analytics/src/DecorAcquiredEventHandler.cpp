/*
 * Reports a decor purchase to Orlenta as JSON, to Firebase as separate parameters and to the debug
 * log as one line. The event name is a literal repeated in all three methods, so a rename has to
 * touch each of them. Both services receive the same six values under shared parameter constants.
 */
#include "game/analytics/DecorAcquiredEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void DecorAcquiredEventHandler::TrackOrlentaEvent(const Game::Analytics::DecorAcquiredEvent& event,
                                                  const GameContext&) const
{
    // The strings are copied because the event is const and must stay intact for the other
    // outputs. The variant and price are widened from the event's fields to int64; the currency
    // goes out as the text the event was given.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
        {std::string(AnalyticsConstants::PARAM_DECOR_ID), std::string(event.DecorId)},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT), std::int64_t{event.DecorVariant}},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT_PRICE_TYPE), std::string(event.Currency)},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT_PRICE), std::int64_t{event.Price}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "decor_acquired", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void DecorAcquiredEventHandler::TrackFirebaseEvent(const Game::Analytics::DecorAcquiredEvent& event,
                                                   const GameContext& context,
                                                   const IAnalyticsEvent::IExtender* extender) const
{
    // Adds game context data and the extender on top of the six values, which the Orlenta JSON
    // does without. Parameters come before LogEvent, which ends the chain.
    FirebaseEventBuilder::Handle(std::string("decor_acquired"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_ID, event.DecorId)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT, event.DecorVariant)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT_PRICE_TYPE, event.Currency)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT_PRICE, event.Price)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void DecorAcquiredEventHandler::TrackDebugEvent(const Game::Analytics::DecorAcquiredEvent& event,
                                                const GameContext&) const
{
    // The order is room, decor, variant, currency, price, level; the slashes are not escaped, so
    // the line is meant for reading and not for parsing.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("decor_acquired: ", event.RoomId, "/", event.DecorId, "/", event.DecorVariant, "/",
                          event.Currency, "/", event.Price, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
