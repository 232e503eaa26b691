#include "game/analytics/AdNoFillEventHandler.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdNoFillEventHandler::TrackOrlentaEvent(const Events::AdNoFillEvent& event, const GameContext&) const
{
    if (event.AdvertisementType == Models::AdType::Interstitial) {
        AnalyticsPlatform::Current().Orlenta().SendEvent(
            Game::Analytics::AnalyticsConstants::EVENT_NAME_INTERSTITIAL_NOFILL, event.PlacementId);
    }
}

void AdNoFillEventHandler::TrackFirebaseEvent(const Events::AdNoFillEvent& event, const GameContext& context,
                                              const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("ad_nofill", extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AdType(event.AdvertisementType)
        .AdPlacement(event.PlacementId)
        .LogEvent();
}

void AdNoFillEventHandler::TrackDebugEvent(const Events::AdNoFillEvent& event, const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("AdNoFillEvent AdType:", Models::AdTypeExtensions::Name(event.AdvertisementType),
                          " AdPlacement", event.PlacementId));
}

}  // namespace Services::Analytics::Handlers
