#include "game/analytics/AdLoadFailedEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/MediationWaterfall.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {
void AdLoadFailedEventHandler::TrackFirebaseEvent(const Events::AdLoadFailedEvent& event, const GameContext&,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    const Models::MediationWaterfall& waterfall = Models::RequireWaterfall(event.MaxSdkErrorInfo.waterfall);
    FirebaseEventBuilder::Handle("ad_load_failed", extender)
        .ADPlatform()
        .AdType(event.AdvertisementType)
        .AddParameter("country_code", AnalyticsPlatform::Current().Lumeno().MediationCountryCode())
        .AddParameter("waterfall_name", waterfall.name)
        .AddParameter("waterfall_test_name", waterfall.testName)
        .AddParameter("waterfall_latency", waterfall.latencyMillis)
        .AddParameter("waterfall_response_count",
                      static_cast<std::int64_t>(waterfall.networkResponses.size()))
        .LogEvent();
}

void AdLoadFailedEventHandler::TrackDebugEvent(const Events::AdLoadFailedEvent& event,
                                               const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("AdLoadFailedEvent AdType:",
                                                  Models::AdTypeExtensions::Name(event.AdvertisementType),
                                                  " $", event.MaxSdkErrorInfo.ToString()));
}

}  // namespace Services::Analytics::Handlers
