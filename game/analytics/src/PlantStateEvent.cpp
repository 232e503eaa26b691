/*
 * Fixes the level at construction as the user level plus one, so later progress does not change
 * it, and takes over the caller's strings by move.
 */
#include "game/analytics/PlantStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

PlantStateEvent::PlantStateEvent(std::string eventName, std::string roomId, std::string flowerType, int stage,
                                 std::string source)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      Stage(stage),
      EventName(std::move(eventName)),
      RoomId(std::move(roomId)),
      FlowerType(std::move(flowerType)),
      Source(std::move(source))
{
}

}  // namespace Game::Analytics
