/*
 * Captures the purchase of a decor variant with its currency and price. Level is the user level at
 * construction plus one, so later progress does not change it.
 */
#include "game/analytics/DecorAcquiredEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

DecorAcquiredEvent::DecorAcquiredEvent(std::string roomId, std::string decorId, int decorVariant,
                                       std::string currency, int price)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      DecorVariant(decorVariant),
      Price(price),
      RoomId(std::move(roomId)),
      DecorId(std::move(decorId)),
      Currency(std::move(currency))
{
}

}  // namespace Game::Analytics
