#pragma once

#include "game/analytics/AnalyticsEventParameter.h"

namespace Game::Analytics::CustomEvents {

// "hard_amount": the gem balance, an integer.
class HardCurrencyAmountParameter final : public AnalyticsEventParameter {
public:
    std::string_view ParameterName() const override;
    ContextValue GetValue() const override;
};

}  // namespace Game::Analytics::CustomEvents
