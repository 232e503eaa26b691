#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A decor variant was bought.
class DecorAcquiredEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "DecorAcquiredEvent";

    // Computed fields are read from the game when the record is made.
    DecorAcquiredEvent(std::string roomId, std::string decorId, int decorVariant, std::string currency,
                       int price);

    const int Level;
    const int DecorVariant;
    const int Price;
    const std::string RoomId;
    const std::string DecorId;
    // The price's currency kind.
    const std::string Currency;
};

}  // namespace Game::Analytics
