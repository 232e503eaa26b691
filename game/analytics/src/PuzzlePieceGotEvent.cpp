/*
 * Stores the picture id as given and the user level plus one at construction.
 */
#include "game/analytics/PuzzlePieceGotEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

PuzzlePieceGotEvent::PuzzlePieceGotEvent(int pictureId)
    : PictureId(pictureId), Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
