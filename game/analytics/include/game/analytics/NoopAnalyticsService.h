#pragma once

#include "game/analytics/AnalyticsServiceAdapter.h"

namespace Game::Analytics {

// Takes every report and does nothing: what AnalyticsMediator::Instance()
// hands out before the mediator exists.
class NoopAnalyticsService final : public AnalyticsServiceAdapter {
public:
    static NoopAnalyticsService& Instance();
};

}  // namespace Game::Analytics
