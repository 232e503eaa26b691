/*
 * Records score, place and index as given and adds the player's level at construction, one above
 * UserLevel, so 9 becomes 10.
 */
#include "game/analytics/LeaderboardStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LeaderboardStateEvent::LeaderboardStateEvent(std::string eventName, int score, int place, int index)
    : Score(score),
      Place(place),
      Index(index),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
