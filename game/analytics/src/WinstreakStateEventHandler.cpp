/*
 * Reports a winstreak event to Orlenta as JSON, to Firebase as a parameter chain and to the debug
 * log as text. Streak level and player level are sent under separate keys, and the event name
 * comes from the event, so one handler can serve several streak states. The methods hold no state
 * and can be called independently.
 */
#include "game/analytics/WinstreakStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void WinstreakStateEventHandler::TrackOrlentaEvent(const Game::Analytics::WinstreakStateEvent& event,
                                                   const GameContext&) const
{
    // Both levels are integers, so swapping them would still compile; the key is what tells them
    // apart.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_WINSTREAK_LEVEL), std::int64_t{event.StreakLevel}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void WinstreakStateEventHandler::TrackFirebaseEvent(const Game::Analytics::WinstreakStateEvent& event,
                                                    const GameContext& context,
                                                    const IAnalyticsEvent::IExtender* extender) const
{
    // The name is copied into a new string, leaving the const event untouched for the other
    // routes.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_WINSTREAK_LEVEL, event.StreakLevel)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void WinstreakStateEventHandler::TrackDebugEvent(const Game::Analytics::WinstreakStateEvent& event,
                                                 const GameContext&) const
{
    // The streak comes first: streak 3 at level 12 logs as 3/12.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str(event.EventName, ": ", event.StreakLevel, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
