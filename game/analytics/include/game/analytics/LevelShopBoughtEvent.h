#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A level-shop item was claimed for currency.
class LevelShopBoughtEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LevelShopBoughtEvent";

    // Computed fields are read from the game when the record is made.
    LevelShopBoughtEvent(std::string currency, std::string itemType);

    const int Level;
    // The item type's name.
    const std::string ItemType;
    // The currency kind's name.
    const std::string Currency;
};

}  // namespace Game::Analytics
