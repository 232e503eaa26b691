#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A room was opened, listed, unlocked, filled, or filled and set.
class RoomStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "RoomStateEvent";

    // Computed fields are read from the game when the record is made.
    RoomStateEvent(std::string eventName, std::string roomId);

    bool MustKeep() const override;

    const int Level;
    const std::string RoomId;
    const std::string EventName;
};

}  // namespace Game::Analytics
