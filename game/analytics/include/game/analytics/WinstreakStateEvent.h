#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The win-streak screen opened, a chest was claimed, or the streak was given up.
class WinstreakStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "WinstreakStateEvent";

    // Computed fields are read from the game when the record is made.
    WinstreakStateEvent(std::string eventName, int level);

    const int Level;
    // Levels in the streak.
    const int StreakLevel;
    const std::string EventName;
};

}  // namespace Game::Analytics
