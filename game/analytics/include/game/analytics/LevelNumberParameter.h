#pragma once

#include "game/analytics/AnalyticsEventParameter.h"

namespace Game::Analytics::CustomEvents {

// "level_num": the player's level plus 1, an integer.
class LevelNumberParameter final : public AnalyticsEventParameter {
public:
    std::string_view ParameterName() const override;
    ContextValue GetValue() const override;
};

}  // namespace Game::Analytics::CustomEvents
