#pragma once

#include "game/analytics/AnalyticsServiceAdapter.h"

namespace Game::Analytics {

// The mediator's service of the maker's backend: one backend event per
// report, through the current analytics platform's backend client.
class VelmoraAnalyticsService final : public AnalyticsServiceAdapter {
public:
    void TrackEvent(std::string_view eventId, const ContextDictionary& parameters) override;
    void TrackInterstitialStarted(std::string_view placement) override;
    void TrackInterstitialNotFilled(std::string_view placement) override;
    void TrackRewardedStarted(std::string_view placement) override;
    void TrackRewardedCompleted(std::string_view placement) override;
    void TrackPushNotificationOpened(std::string_view notificationData) override;
    void TrackChallengeOpen(int openCount) override;
    void TrackChallengeReward(std::string_view rewardObject) override;
    void TrackFirstGameStart(std::string_view configVersion) override;
    void TrackTutorialStep(TutorialStep step) override;
    void TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount, int hardPrice) override;
    void TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID, int levelNum,
                               bool isPayer) override;
};

}  // namespace Game::Analytics
