/*
 * Reports a currency exchange to three outputs: Orlenta as a JSON text, Firebase as separate
 * parameters, and the debug log as one line. The two services use the same event name and the same
 * four parameter names, so a field added to one usually belongs in the other too. The handler
 * keeps no state of its own and reads everything from the event.
 */
#include "game/analytics/CurrencyExchangedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void CurrencyExchangedEventHandler::TrackOrlentaEvent(const Game::Analytics::CurrencyExchangedEvent& event,
                                                      const GameContext&) const
{
    // Brace initialization to int64 compiles only while the field converts without narrowing. The
    // game context is not used here, so the JSON holds just these four entries.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_SOFT_COST), std::int64_t{event.Soft}},
        {std::string(AnalyticsConstants::PARAM_HARD_COST), std::int64_t{event.Hard}},
        {std::string(AnalyticsConstants::PARAM_OPEN_SOURCE), std::string(event.Source)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_CURRENCY_EXCHANGED,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void CurrencyExchangedEventHandler::TrackFirebaseEvent(const Game::Analytics::CurrencyExchangedEvent& event,
                                                       const GameContext& context,
                                                       const IAnalyticsEvent::IExtender* extender) const
{
    // Unlike the Orlenta path, this one also adds data from the game context and passes the
    // extender on. LogEvent comes last, after every parameter is in the builder.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_CURRENCY_EXCHANGED), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_SOFT_COST, event.Soft)
        .AddParameter(AnalyticsConstants::PARAM_HARD_COST, event.Hard)
        .AddParameter(AnalyticsConstants::PARAM_OPEN_SOURCE, event.Source)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void CurrencyExchangedEventHandler::TrackDebugEvent(const Game::Analytics::CurrencyExchangedEvent& event,
                                                    const GameContext&) const
{
    // The values appear in the order soft, hard, source, level.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("currency_exchanged: ", event.Soft, "/", event.Hard, "/",
                                                  event.Source, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
