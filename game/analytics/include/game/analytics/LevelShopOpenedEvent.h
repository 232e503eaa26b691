#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// The level shop opened.
class LevelShopOpenedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelShopOpenedEvent";

    // Computed fields are read from the game when the record is made.
    LevelShopOpenedEvent();

    const int Level;
};

}  // namespace Game::Analytics
