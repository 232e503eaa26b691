#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The player applied a new leaderboard name (personal data: typed by the player).
class NameChangedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "NameChangedEvent";

    // Computed fields are read from the game when the record is made.
    explicit NameChangedEvent(std::string newName);

    const int Level;
    const std::string NewName;
};

}  // namespace Game::Analytics
