/*
 * Captures a room id together with the user level plus one, both fixed at construction.
 */
#include "game/analytics/DecorAllAcquiredEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

DecorAllAcquiredEvent::DecorAllAcquiredEvent(std::string roomId)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      RoomId(std::move(roomId))
{
}

}  // namespace Game::Analytics
