/*
 * Stores the page as given and the user level plus one at construction.
 */
#include "game/analytics/RiddlePageCompleteEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

RiddlePageCompleteEvent::RiddlePageCompleteEvent(int page)
    : Page(page), Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
