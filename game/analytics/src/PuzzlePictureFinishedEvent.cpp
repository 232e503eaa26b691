/*
 * Keeps the picture id and picture count as passed, and adds the user level plus one read at
 * construction.
 */
#include "game/analytics/PuzzlePictureFinishedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

PuzzlePictureFinishedEvent::PuzzlePictureFinishedEvent(int pictureId, int pictureCount)
    : PictureId(pictureId),
      PictureCount(pictureCount),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
