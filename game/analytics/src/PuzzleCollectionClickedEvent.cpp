/*
 * Captures the user level plus one at construction; the event carries no caller data.
 */
#include "game/analytics/PuzzleCollectionClickedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

PuzzleCollectionClickedEvent::PuzzleCollectionClickedEvent()
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
