/*
 * Reports a level-to-home transition to Orlenta, Firebase and the debug log. Both backends use the
 * same event name constant, since the event is built without a name of its own, and both send
 * level number, level id and attempt. Those values come from the event, so the handler makes no
 * new lookup of the level facts.
 */
#include "game/analytics/LevelHomeTransitionEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LevelHomeTransitionEventHandler::TrackOrlentaEvent(
    const Game::Analytics::LevelHomeTransitionEvent& event, const GameContext&) const
{
    // The number and the id come from separate facts: the number is UserLevel plus one, while the
    // id is the name of the loaded level.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_ID), std::string(event.LevelId)},
        {std::string(AnalyticsConstants::PARAM_ATTEMPT), std::int64_t{event.Attempt}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_LEVEL_HOME_TRANSITION,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LevelHomeTransitionEventHandler::TrackFirebaseEvent(
    const Game::Analytics::LevelHomeTransitionEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // The name constant is turned into a std::string for Handle, whereas SendEvent takes it
    // directly.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_LEVEL_HOME_TRANSITION), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID, event.LevelId)
        .AddParameter(AnalyticsConstants::PARAM_ATTEMPT, event.Attempt)
        .LogEvent();
}

void LevelHomeTransitionEventHandler::TrackDebugEvent(const Game::Analytics::LevelHomeTransitionEvent& event,
                                                      const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("level_quit: ", event.Level, "/", event.LevelId, "/", event.Attempt));
}

}  // namespace Services::Analytics::Handlers
