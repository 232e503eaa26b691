/*
 * Reports a collected puzzle piece through three independent routes: a JSON context for Orlenta, a
 * parameter chain for Firebase and a debug line. Each reads the picture id and the level from the
 * event and holds no state. The event identifies the picture but has no piece number, so two
 * pieces of one picture got at the same level give the same event fields.
 */
#include "game/analytics/PuzzlePieceGotEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void PuzzlePieceGotEventHandler::TrackOrlentaEvent(const Game::Analytics::PuzzlePieceGotEvent& event,
                                                   const GameContext&) const
{
    const Game::Analytics::ContextDictionary context = {
        {std::string("picture_id"), std::int64_t{event.PictureId}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "puzzle_coll_piece_got", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void PuzzlePieceGotEventHandler::TrackFirebaseEvent(const Game::Analytics::PuzzlePieceGotEvent& event,
                                                    const GameContext& context,
                                                    const IAnalyticsEvent::IExtender* extender) const
{
    // Unlike the Orlenta route, this one uses the game context as well as the event, adding it and
    // the main level before the picture id and level.
    FirebaseEventBuilder::Handle(std::string("puzzle_coll_piece_got"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter("picture_id", event.PictureId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void PuzzlePieceGotEventHandler::TrackDebugEvent(const Game::Analytics::PuzzlePieceGotEvent& event,
                                                 const GameContext&) const
{
    // Picture 3 at level 8 logs as 3/8.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("puzzle_coll_piece_got: ", event.PictureId, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
