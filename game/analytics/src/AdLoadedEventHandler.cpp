#include "game/analytics/AdLoadedEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/MediationWaterfall.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {
void AdLoadedEventHandler::TrackOrlentaEvent(const Events::AdLoadedEvent&, const GameContext&) const {}

void AdLoadedEventHandler::TrackFirebaseEvent(const Events::AdLoadedEvent& event, const GameContext& context,
                                              const IAnalyticsEvent::IExtender* extender) const
{
    const Models::MediationAdInfo& info = event.MaxSdkAdInfo;
    const Models::MediationWaterfall& waterfall = Models::RequireWaterfall(info.waterfall);
    FirebaseEventBuilder::Handle("ad_load_ok", extender)
        .WithContext(context)
        .ADPlatform()
        .AdType(event.AdvertisementType)
        .AddParameter("country_code", AnalyticsPlatform::Current().Lumeno().MediationCountryCode())
        .AddParameter("waterfall_name", waterfall.name)
        .AddParameter("waterfall_test_name", waterfall.testName)
        .AddParameter("waterfall_latency", waterfall.latencyMillis)
        .AddParameter("waterfall_response_count",
                      static_cast<std::int64_t>(waterfall.networkResponses.size()))
        .AddParameter("network_name", info.networkName)
        .AddParameter("network_placement", info.networkPlacement)
        .AddParameter("ad_revenue", info.revenue)
        .AddParameter("ad_unit", info.adUnitId)
        .LogEvent();
}

void AdLoadedEventHandler::TrackDebugEvent(const Events::AdLoadedEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("AdLoadedEvent AdType:", Models::AdTypeExtensions::Name(event.AdvertisementType),
                          " ", event.MaxSdkAdInfo.ToString()));
}

}  // namespace Services::Analytics::Handlers
