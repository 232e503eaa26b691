/*
 * Reports a finished puzzle picture to the Orlenta backend as JSON, to Firebase as a parameter
 * chain and to the debug log as text. Picture id, picture count and level come from the event, so
 * the three outputs agree even if the user's level has since changed. No method depends on another
 * having run.
 */
#include "game/analytics/PuzzlePictureFinishedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void PuzzlePictureFinishedEventHandler::TrackOrlentaEvent(
    const Game::Analytics::PuzzlePictureFinishedEvent& event, const GameContext&) const
{
    // These two picture keys are literals that the Firebase method repeats, so both places must
    // change together to keep the reports comparable.
    const Game::Analytics::ContextDictionary context = {
        {std::string("picture_id"), std::int64_t{event.PictureId}},
        {std::string("pictures_count"), std::int64_t{event.PictureCount}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "puzzle_coll_picture_finished", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void PuzzlePictureFinishedEventHandler::TrackFirebaseEvent(
    const Game::Analytics::PuzzlePictureFinishedEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string("puzzle_coll_picture_finished"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter("picture_id", event.PictureId)
        .AddParameter("pictures_count", event.PictureCount)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void PuzzlePictureFinishedEventHandler::TrackDebugEvent(
    const Game::Analytics::PuzzlePictureFinishedEvent& event, const GameContext&) const
{
    // The order differs from the other two routes: picture 3 of 12 at level 8 logs as 3/8/12, with
    // the count last.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("puzzle_coll_picture_finished: ", event.PictureId, "/",
                                                  event.Level, "/", event.PictureCount));
}

}  // namespace Services::Analytics::Handlers
