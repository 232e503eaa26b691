/*
 * Reports one no-ads window event in three forms: a JSON context for the Orlenta backend, a
 * parameter chain for Firebase and a line for the debug log. The event supplies its own name,
 * product, level and payer flag, all fixed when it was built. The methods share no state, so they
 * need no particular call order.
 */
#include "game/analytics/NoAdsWindowStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void NoAdsWindowStateEventHandler::TrackOrlentaEvent(const Game::Analytics::NoAdsWindowStateEvent& event,
                                                     const GameContext&) const
{
    // The payer flag stays a boolean here, while Firebase gets it as text. Braces around the level
    // and the flag reject narrowing, so changing either field to a wider type would fail to
    // compile.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_PRODUCT_ID), std::string(event.ProductId)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_IS_PAYER),
         Game::Analytics::ContextValue(bool{event.IsPlayer})},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void NoAdsWindowStateEventHandler::TrackFirebaseEvent(const Game::Analytics::NoAdsWindowStateEvent& event,
                                                      const GameContext& context,
                                                      const IAnalyticsEvent::IExtender* extender) const
{
    // The name comes from the event, so one handler serves several window states. LogEvent has to
    // end the chain, after the last parameter.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_PRODUCT_ID, event.ProductId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_IS_PAYER, event.IsPlayer ? "True" : "False")
        .LogEvent();
}

void NoAdsWindowStateEventHandler::TrackDebugEvent(const Game::Analytics::NoAdsWindowStateEvent& event,
                                                   const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.ProductId, "/", event.Level,
                                                  "/", (event.IsPlayer ? "True" : "False")));
}

}  // namespace Services::Analytics::Handlers
