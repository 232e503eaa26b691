#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// Every variant of every decor of a room is bought.
class DecorAllAcquiredEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "DecorAllAcquiredEvent";

    // Computed fields are read from the game when the record is made.
    explicit DecorAllAcquiredEvent(std::string roomId);

    const int Level;
    const std::string RoomId;
};

}  // namespace Game::Analytics
