#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The player left a daily-challenge level for the home screen.
class ChallengeHomeTransitionEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "ChallengeHomeTransitionEvent";

    // Computed fields are read from the game when the record is made.
    explicit ChallengeHomeTransitionEvent(int attempt);

    const int Attempt;
    // The challenge month and level index joined by "/".
    const std::string LevelId;
};

}  // namespace Game::Analytics
