/*
 * Reports a transition from a challenge level to home, with the level id and attempt number, to
 * Orlenta, Firebase and the debug log. The id is the month/index text stored in the event, so
 * later changes to the current challenge do not affect it.
 */
#include "game/analytics/ChallengeHomeTransitionEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void ChallengeHomeTransitionEventHandler::TrackOrlentaEvent(
    const Game::Analytics::ChallengeHomeTransitionEvent& event, const GameContext&) const
{
    // The slash keeps an id such as "3/14" from passing as a number, so it is sent in quotes. The
    // attempt is sent as a bare number.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_ID), std::string(event.LevelId)},
        {std::string(AnalyticsConstants::PARAM_ATTEMPT), std::int64_t{event.Attempt}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_CHALLENGE_HOME_TRANSITION,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void ChallengeHomeTransitionEventHandler::TrackFirebaseEvent(
    const Game::Analytics::ChallengeHomeTransitionEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // Shares its name constant with the Orlenta route, which keeps the event name equal in both.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_CHALLENGE_HOME_TRANSITION),
                                 extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID, event.LevelId)
        .AddParameter(AnalyticsConstants::PARAM_ATTEMPT, event.Attempt)
        .LogEvent();
}

void ChallengeHomeTransitionEventHandler::TrackDebugEvent(
    const Game::Analytics::ChallengeHomeTransitionEvent& event, const GameContext&) const
{
    // Level "3/14" on attempt 2 logs as "challenge_level_quit: 3/14/2".
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("challenge_level_quit: ", event.LevelId, "/", event.Attempt));
}

}  // namespace Services::Analytics::Handlers
