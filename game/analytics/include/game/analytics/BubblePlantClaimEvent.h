#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The rewarded bubble plant was bought or given.
class BubblePlantClaimEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "BubblePlantClaimEvent";

    // Computed fields are read from the game when the record is made.
    BubblePlantClaimEvent(std::string flowerType, int stage, std::string currencyType);

    const int Stage;
    const int Level;
    // The current room when the record was made.
    const std::string RoomId;
    const std::string FlowerType;
    const std::string CurrencyType;
};

}  // namespace Game::Analytics
