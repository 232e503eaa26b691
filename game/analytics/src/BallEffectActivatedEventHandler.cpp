/*
 * Reports one ball effect activation to three outputs: Orlenta as object text, Firebase through a
 * builder chain, and the debug log. All three read the values the event captured when it was
 * built, so they agree even if the player's level changes in between.
 */
#include "game/analytics/BallEffectActivatedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void BallEffectActivatedEventHandler::TrackOrlentaEvent(
    const Game::Analytics::BallEffectActivatedEvent& event, const GameContext&) const
{
    // The braces select the integer alternative of the context value, so DictionaryToJson writes
    // both numbers without quotes.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_BALL_EFFECT_ID), std::int64_t{event.EffectId}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "ball_effect_activated", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void BallEffectActivatedEventHandler::TrackFirebaseEvent(
    const Game::Analytics::BallEffectActivatedEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // The shared game context and main level are added only on this route. LogEvent comes last,
    // once the parameters have been gathered.
    FirebaseEventBuilder::Handle(std::string("ball_effect_activated"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_BALL_EFFECT_ID, event.EffectId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void BallEffectActivatedEventHandler::TrackDebugEvent(const Game::Analytics::BallEffectActivatedEvent& event,
                                                      const GameContext&) const
{
    // Effect 7 with level 12 logs as "ball_effect_activated: 7/12".
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("ball_effect_activated: ", event.EffectId, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
