#pragma once

#include "game/analytics/AnalyticsEventParameter.h"

namespace Game::Analytics::CustomEvents {

// "is_payer": a flag: the saved purchase history holds a purchase.
class IsPayerParameter final : public AnalyticsEventParameter {
public:
    std::string_view ParameterName() const override;
    ContextValue GetValue() const override;
};

}  // namespace Game::Analytics::CustomEvents
