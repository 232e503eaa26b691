#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A soft or hard currency income (positive amount) or outcome (negative amount).
class CurrencyMovedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "CurrencyMovedEvent";

    // Computed fields are read from the game when the record is made.
    CurrencyMovedEvent(bool isSoft, int amount, std::string source);

    bool MustKeep() const override;

    const int Amount;
    // The balance after the move; coins truncated toward zero.
    const int Total;
    const int Level;
    const std::string Source;
    // "soft_currency_moved" or "hard_currency_moved".
    const std::string EventName;
};

}  // namespace Game::Analytics
