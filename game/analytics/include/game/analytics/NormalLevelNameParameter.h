#pragma once

#include "game/analytics/AnalyticsEventParameter.h"

namespace Game::Analytics::CustomEvents {

// "level_id": the name of the level loaded in the gameplay scene.
class NormalLevelNameParameter final : public AnalyticsEventParameter {
public:
    std::string_view ParameterName() const override;
    ContextValue GetValue() const override;
};

}  // namespace Game::Analytics::CustomEvents
