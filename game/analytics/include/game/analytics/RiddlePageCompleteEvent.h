#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// The rewards of a completed riddle page were claimed.
class RiddlePageCompleteEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "RiddlePageCompleteEvent";

    // Computed fields are read from the game when the record is made.
    explicit RiddlePageCompleteEvent(int page);

    const int Page;
    const int Level;
};

}  // namespace Game::Analytics
