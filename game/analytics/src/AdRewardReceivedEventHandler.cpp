#include "game/analytics/AdRewardReceivedEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void AdRewardReceivedEventHandler::TrackFirebaseEvent(const Events::AdRewardReceivedEvent& event,
                                                      const GameContext& context,
                                                      const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle("ad_reward_received", extender)
        .WithContext(context)
        .ADPlatform()
        .AdInfo(event.MaxSdkAdInfo)
        .AdPlacement(event.PlacementId)
        .LogEvent();
}

}  // namespace Services::Analytics::Handlers
