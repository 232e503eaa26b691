/*
 * Takes a snapshot of a plant claim, adding the current room id and the user level plus one at
 * construction, so handlers report the state at claim time.
 */
#include "game/analytics/BubblePlantClaimEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

BubblePlantClaimEvent::BubblePlantClaimEvent(std::string flowerType, int stage, std::string currencyType)
    : Stage(stage),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      RoomId(Services::Analytics::AnalyticsPlatform::Current().Facts().CurrentRoomId()),
      FlowerType(std::move(flowerType)),
      CurrencyType(std::move(currencyType))
{
}

}  // namespace Game::Analytics
