/*
 * Captures a room id with the user level at construction plus one, and answers true to MustKeep
 * without any condition.
 */
#include "game/analytics/DecorEachAcquiredEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

DecorEachAcquiredEvent::DecorEachAcquiredEvent(std::string roomId)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      RoomId(std::move(roomId))
{
}

bool DecorEachAcquiredEvent::MustKeep() const
{
    return true;
}

}  // namespace Game::Analytics
