#include "game/analytics/AdRevenuePaidEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdRevenuePaidEventHandler::TrackFirebaseEvent(const Events::AdRevenuePaidEvent& event,
                                                   const GameContext& context,
                                                   const IAnalyticsEvent::IExtender* extender) const
{
    for (const char* name : {"ad_revenue", "ad_impression"}) {
        FirebaseEventBuilder::Handle(name, extender)
            .WithContext(context)
            .ADPlatform()
            .AdType(event.AdvertisementType)
            .AdInfo(event.MaxSdkAdInfo)
            .LogEvent();
    }
}

void AdRevenuePaidEventHandler::TrackDebugEvent(const Events::AdRevenuePaidEvent& event,
                                                const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("AdRevenuePaidEvent AdType:",
                                                  Models::AdTypeExtensions::Name(event.AdvertisementType),
                                                  " ", event.MaxSdkAdInfo.ToString()));
}

}  // namespace Services::Analytics::Handlers
