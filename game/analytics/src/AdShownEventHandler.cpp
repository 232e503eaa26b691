#include "game/analytics/AdShownEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdShownEventHandler::TrackOrlentaEvent(const Events::AdShownEvent& event, const GameContext&) const
{
    if (event.AdvertisementType == Models::AdType::Rewarded) {
        AnalyticsPlatform::Current().Orlenta().SendEvent("rew_shown", event.PlacementId);
    } else if (event.AdvertisementType == Models::AdType::Interstitial) {
        AnalyticsPlatform::Current().Orlenta().SendEvent("int_shown", event.PlacementId);
    }
}

void AdShownEventHandler::TrackFirebaseEvent(const Events::AdShownEvent& event, const GameContext& context,
                                             const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("ad_complete", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .ADPlatform()
        .AdType(event.AdvertisementType)
        .AdPlacement(event.PlacementId)
        .LogEvent();
}

void AdShownEventHandler::TrackDebugEvent(const Events::AdShownEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("AdShownEvent AdType:", Models::AdTypeExtensions::Name(event.AdvertisementType),
                          " AdPlacement:", event.PlacementId));
}

}  // namespace Services::Analytics::Handlers
