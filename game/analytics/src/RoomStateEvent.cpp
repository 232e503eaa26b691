/*
 * Captures the user level plus one with the room id and event name; MustKeep is true just for the
 * name room_filled_and_set, matched exactly.
 */
#include "game/analytics/RoomStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

RoomStateEvent::RoomStateEvent(std::string eventName, std::string roomId)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      RoomId(std::move(roomId)),
      EventName(std::move(eventName))
{
}

bool RoomStateEvent::MustKeep() const
{
    return EventName == "room_filled_and_set";
}

}  // namespace Game::Analytics
