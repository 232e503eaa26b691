#include "game/analytics/AdjustAnalyticsService.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/AttributionTracker.h"

#include "eng/store/SettingsStore.h"

namespace Game::Analytics {

void AdjustAnalyticsService::TrackGameStart(std::string_view configVersion)
{
    Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
    const std::string initialVersion = eng::SettingsStore::Main().GetString(kInitialVersionKey);

    Platform::AttributionConfig config;
    config.appToken = platform.Lumeno().AttributionAppToken();
    config.environment = Platform::AttributionEnvironment::Production;

    Platform::IAttributionSdk& attribution = platform.Attribution();
    attribution.AddSessionCallbackParameter(PARAM_CONFIG_INITIAL_VERSION, initialVersion);
    attribution.AddSessionCallbackParameter(PARAM_CONFIG_CURRENT_VERSION, configVersion);
    attribution.Start(config);
    AttributionTracker::TryTrackAdjustAttribution();
}

}  // namespace Game::Analytics
