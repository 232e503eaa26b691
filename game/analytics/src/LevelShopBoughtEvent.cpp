/*
 * Stores a shop purchase's currency and item type with the level at construction; UserLevel 11 is
 * kept as 12.
 */
#include "game/analytics/LevelShopBoughtEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LevelShopBoughtEvent::LevelShopBoughtEvent(std::string currency, std::string itemType)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      ItemType(std::move(itemType)),
      Currency(std::move(currency))
{
}

}  // namespace Game::Analytics
