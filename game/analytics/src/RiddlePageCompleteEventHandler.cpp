/*
 * Reports a completed riddle page to Orlenta, Firebase and the debug log. Page and level are read
 * from the event, which fixed its level when it was built, so the outputs describe the same
 * moment. The two backends take the event name from a shared constant, and the handler keeps no
 * state between calls.
 */
#include "game/analytics/RiddlePageCompleteEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void RiddlePageCompleteEventHandler::TrackOrlentaEvent(const Game::Analytics::RiddlePageCompleteEvent& event,
                                                       const GameContext&) const
{
    // The page is sent exactly as the event holds it, with no shift to or from zero-based
    // counting; the plus one in the event's constructor applies to the level alone.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_PAGE), std::int64_t{event.Page}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_RIDDLE_PAGE_COMPLETE,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void RiddlePageCompleteEventHandler::TrackFirebaseEvent(const Game::Analytics::RiddlePageCompleteEvent& event,
                                                        const GameContext& context,
                                                        const IAnalyticsEvent::IExtender* extender) const
{
    // The constant is copied into a string for the builder, and LogEvent comes after the
    // parameters because it ends the chain.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_RIDDLE_PAGE_COMPLETE), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_PAGE, event.Page)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void RiddlePageCompleteEventHandler::TrackDebugEvent(const Game::Analytics::RiddlePageCompleteEvent& event,
                                                     const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("riddle_level_page_complete: ", event.Page, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
