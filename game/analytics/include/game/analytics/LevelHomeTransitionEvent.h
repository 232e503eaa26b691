#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The player left a level (not a daily-challenge one) for the home screen.
class LevelHomeTransitionEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelHomeTransitionEvent";

    // Computed fields are read from the game when the record is made.
    explicit LevelHomeTransitionEvent(int attempt);

    const int Attempt;
    const int Level;
    // The level loaded when the record was made.
    const std::string LevelId;
};

}  // namespace Game::Analytics
