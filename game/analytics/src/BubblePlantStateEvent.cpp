/*
 * Pairs a caller-chosen event name with the room id and the user level plus one, both read at
 * construction.
 */
#include "game/analytics/BubblePlantStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

BubblePlantStateEvent::BubblePlantStateEvent(std::string eventName)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      RoomId(Services::Analytics::AnalyticsPlatform::Current().Facts().CurrentRoomId()),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
