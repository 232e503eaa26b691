/*
 * Turns a leaderboard event into an Orlenta JSON message, a Firebase event or a debug line. Score,
 * place, index and level appear in all three. The same constants key the values in both backends,
 * so a field added to one method has to be added to the other by hand to keep them aligned. The
 * level was fixed when the event was built and is not read again here.
 */
#include "game/analytics/LeaderboardStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LeaderboardStateEventHandler::TrackOrlentaEvent(const Game::Analytics::LeaderboardStateEvent& event,
                                                     const GameContext&) const
{
    // The four numbers are converted explicitly to std::int64_t, the integer type that
    // LevelNumberParameter also returns as a ContextValue.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEADERBOARD_SCORE), std::int64_t{event.Score}},
        {std::string(AnalyticsConstants::PARAM_LEADERBOARD_PLACE), std::int64_t{event.Place}},
        {std::string(AnalyticsConstants::PARAM_COMPETITION_INDEX), std::int64_t{event.Index}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LeaderboardStateEventHandler::TrackFirebaseEvent(const Game::Analytics::LeaderboardStateEvent& event,
                                                      const GameContext& context,
                                                      const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEADERBOARD_SCORE, event.Score)
        .AddParameter(AnalyticsConstants::PARAM_LEADERBOARD_PLACE, event.Place)
        .AddParameter(AnalyticsConstants::PARAM_COMPETITION_INDEX, event.Index)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void LeaderboardStateEventHandler::TrackDebugEvent(const Game::Analytics::LeaderboardStateEvent& event,
                                                   const GameContext&) const
{
    // Score 1200, place 3, index 2 and level 10 print after the name as "1200/3/2/10"; their order
    // tells the values apart.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.Score, "/", event.Place, "/",
                                                  event.Index, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
