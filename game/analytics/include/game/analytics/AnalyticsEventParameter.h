#pragma once

#include "game/analytics/BackendContextText.h"

#include <string_view>

namespace Game::Analytics::CustomEvents {

// A parameter that reads one piece of game state when its event is tracked.
class AnalyticsEventParameter {
public:
    virtual ~AnalyticsEventParameter() = default;
    virtual std::string_view ParameterName() const = 0;
    virtual ContextValue GetValue() const = 0;
};

}  // namespace Game::Analytics::CustomEvents
