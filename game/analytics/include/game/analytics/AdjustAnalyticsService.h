#pragma once

#include "game/analytics/AnalyticsServiceAdapter.h"

#include <string_view>

namespace Game::Analytics {

// The mediator's service of the attribution SDK: it only starts that SDK, at
// the game start.
class AdjustAnalyticsService final : public AnalyticsServiceAdapter {
public:
    static constexpr std::string_view PARAM_CONFIG_INITIAL_VERSION = "config_version_initial";
    static constexpr std::string_view PARAM_CONFIG_CURRENT_VERSION = "config_version_current";
    // The stored text of the configuration version at the first start.
    static constexpr std::string_view kInitialVersionKey = "InitialVersion";

    // Adds the session parameters "config_version_initial" (the stored first
    // version) and "config_version_current", starts the SDK with the app token
    // of the local settings (ILumenoServices::AttributionAppToken) in the
    // production environment and without a change callback, then starts the
    // install-attribution poll (AttributionTracker).
    void TrackGameStart(std::string_view configVersion) override;
};

}  // namespace Game::Analytics
