#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A shop-type screen opened, with what opened it.
class LayoutOpenedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LayoutOpenedEvent";

    // Computed fields are read from the game when the record is made.
    LayoutOpenedEvent(std::string eventName, std::string source);

    const int Level;
    const std::string Source;
    const std::string EventName;
};

}  // namespace Game::Analytics
