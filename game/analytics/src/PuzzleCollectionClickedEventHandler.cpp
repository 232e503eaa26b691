/*
 * Reports a click on the puzzle collection to Orlenta, Firebase and the debug log. The level
 * stored in the event is the one field sent by each route, and the event name is a literal in this
 * handler, not a field of the event.
 */
#include "game/analytics/PuzzleCollectionClickedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void PuzzleCollectionClickedEventHandler::TrackOrlentaEvent(
    const Game::Analytics::PuzzleCollectionClickedEvent& event, const GameContext&) const
{
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    // The same name literal appears in all three methods; a rename must touch each of them, or the
    // backends will receive different names.
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "puzzle_coll_clicked", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void PuzzleCollectionClickedEventHandler::TrackFirebaseEvent(
    const Game::Analytics::PuzzleCollectionClickedEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // The extender is handed over at the start, before context, main level and the event's own
    // level are added.
    FirebaseEventBuilder::Handle(std::string("puzzle_coll_clicked"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void PuzzleCollectionClickedEventHandler::TrackDebugEvent(
    const Game::Analytics::PuzzleCollectionClickedEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("puzzle_coll_clicked: ", event.Level));
}

}  // namespace Services::Analytics::Handlers
