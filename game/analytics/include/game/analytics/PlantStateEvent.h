#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A plant was acquired, merged, collected, moved to a room, placed on or swapped between room
// spots.
class PlantStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "PlantStateEvent";

    // Computed fields are read from the game when the record is made.
    PlantStateEvent(std::string eventName, std::string roomId, std::string flowerType, int stage,
                    std::string source);

    const int Level;
    const int Stage;
    const std::string EventName;
    const std::string RoomId;
    // The plant type's name.
    const std::string FlowerType;
    // The generation source; empty except for "flower_acquired".
    const std::string Source;
};

}  // namespace Game::Analytics
