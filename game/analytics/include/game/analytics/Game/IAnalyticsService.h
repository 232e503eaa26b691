#pragma once

#include "game/analytics/BackendContextText.h"
#include "game/analytics/MediationAdInfo.h"
#include "game/analytics/TutorialStep.h"

#include <string_view>

namespace Game::Analytics {

// The game-side reports (a different interface from the SDK-side pipeline's
// Services::Analytics::IAnalyticsService). The mediator and each of its
// services implement it. Main thread only.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // A free-form event; parameters in their order (values may be null).
    virtual void TrackEvent(std::string_view eventId, const ContextDictionary& parameters) = 0;
    virtual void TrackInterstitialStarted(std::string_view placement) = 0;
    virtual void TrackInterstitialNotFilled(std::string_view placement) = 0;
    virtual void TrackRewardedStarted(std::string_view placement) = 0;
    virtual void TrackRewardedCompleted(std::string_view placement) = 0;
    virtual void TrackPushNotificationOpened(std::string_view notificationData) = 0;
    virtual void TrackChallengeOpen(int openCount) = 0;
    // rewardObject: a JSON text of the rewards.
    virtual void TrackChallengeReward(std::string_view rewardObject) = 0;
    // configVersion: the remote configuration's version text.
    virtual void TrackGameStart(std::string_view configVersion) = 0;
    virtual void TrackFirstGameStart(std::string_view configVersion) = 0;
    virtual void TrackTutorialStep(TutorialStep step) = 0;
    virtual void TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount, int hardPrice) = 0;
    // eventID is the event's name.
    virtual void TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID, int levelNum,
                                       bool isPayer) = 0;
    virtual void TrackAdRevenuePaid(std::string_view adUnitId,
                                    const Services::Analytics::Models::MediationAdInfo& adInfo) = 0;
};

}  // namespace Game::Analytics
