#include "game/analytics/AdStartEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdStartEventHandler::TrackFirebaseEvent(const Events::AdStartEvent& event, const GameContext& context,
                                             const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("ad_start", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .ADPlatform()
        .AdType(event.AdvertisementType)
        .AdPlacement(event.PlacementId)
        .LogEvent();
}

void AdStartEventHandler::TrackDebugEvent(const Events::AdStartEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("AdStartEvent AdType:", Models::AdTypeExtensions::Name(event.AdvertisementType),
                          " AdPlacement:", event.PlacementId));
}

}  // namespace Services::Analytics::Handlers
