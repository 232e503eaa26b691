#include "game/analytics/AdRequestEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdRequestEventHandler::TrackFirebaseEvent(const Events::AdRequestEvent& event,
                                               const GameContext& context,
                                               const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("ad_request", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .ADPlatform()
        .AdType(event.AdvertisementType)
        .AdPlacement(event.PlacementId)
        .LogEvent();
}

void AdRequestEventHandler::TrackDebugEvent(const Events::AdRequestEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("AdRequestEvent AdType:", Models::AdTypeExtensions::Name(event.AdvertisementType),
                          " AdPlacement:", event.PlacementId));
}

}  // namespace Services::Analytics::Handlers
