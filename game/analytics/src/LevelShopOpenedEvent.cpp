/*
 * Marks a level shop opening, with UserLevel plus one captured at construction.
 */
#include "game/analytics/LevelShopOpenedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LevelShopOpenedEvent::LevelShopOpenedEvent()
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
