/*
 * Records the payer flag and the user level plus one at construction, so a user level of 4 is
 * stored as 5.
 */
#include "game/analytics/NoAdsWindowStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

NoAdsWindowStateEvent::NoAdsWindowStateEvent(std::string eventName, std::string productId)
    : IsPlayer(Services::Analytics::AnalyticsPlatform::Current().Facts().IsPayer()),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      ProductId(std::move(productId)),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
