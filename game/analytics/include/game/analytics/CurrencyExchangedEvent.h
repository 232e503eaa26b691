#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// Gems were exchanged for coins.
class CurrencyExchangedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "CurrencyExchangedEvent";

    // Computed fields are read from the game when the record is made.
    CurrencyExchangedEvent(int soft, int hard, std::string source);

    const int Soft;
    const int Hard;
    const int Level;
    const std::string Source;
};

}  // namespace Game::Analytics
