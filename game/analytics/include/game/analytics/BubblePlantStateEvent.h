#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The rewarded bubble plant appeared ("bubble_flower_appeared") or its tooltip was toggled
// ("bubble_flower_clicked").
class BubblePlantStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "BubblePlantStateEvent";

    // Computed fields are read from the game when the record is made.
    explicit BubblePlantStateEvent(std::string eventName);

    const int Level;
    // The current room when the record was made.
    const std::string RoomId;
    const std::string EventName;
};

}  // namespace Game::Analytics
