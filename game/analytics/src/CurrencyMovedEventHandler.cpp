/*
 * Reports a currency movement to Orlenta as JSON, to Firebase as separate parameters and to the
 * debug log as one line. The event name comes from the event itself, which chose the soft or hard
 * variant when it was built, so nothing here branches on the currency.
 */
#include "game/analytics/CurrencyMovedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void CurrencyMovedEventHandler::TrackOrlentaEvent(const Game::Analytics::CurrencyMovedEvent& event,
                                                  const GameContext&) const
{
    // Holds the same four values as the Firebase call below; the total and level are the ones
    // captured in the event, not fresh readings. The unnamed context parameter adds nothing to the
    // JSON.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_AMOUNT), std::int64_t{event.Amount}},
        {std::string(AnalyticsConstants::PARAM_CURRENCY_SOURCE), std::string(event.Source)},
        {std::string(AnalyticsConstants::PARAM_TOTAL_AMOUNT), std::int64_t{event.Total}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void CurrencyMovedEventHandler::TrackFirebaseEvent(const Game::Analytics::CurrencyMovedEvent& event,
                                                   const GameContext& context,
                                                   const IAnalyticsEvent::IExtender* extender) const
{
    // The name is converted to a std::string for Handle. The context calls add game data that the
    // Orlenta JSON lacks, and LogEvent ends the chain once all parameters are set.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_AMOUNT, event.Amount)
        .AddParameter(AnalyticsConstants::PARAM_CURRENCY_SOURCE, event.Source)
        .AddParameter(AnalyticsConstants::PARAM_TOTAL_AMOUNT, event.Total)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void CurrencyMovedEventHandler::TrackDebugEvent(const Game::Analytics::CurrencyMovedEvent& event,
                                                const GameContext&) const
{
    // The total comes before the source here, unlike in the two service calls above.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.Amount, "/", event.Total, "/",
                                                  event.Source, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
