/*
 * Gives the report methods empty bodies, so AnalyticsMediator can send each report to each of its
 * services without asking which of them handle it.
 */
#pragma once

#include "game/analytics/Game/IAnalyticsService.h"

namespace Game::Analytics {

// Base of the mediator's services: every report does nothing, so a service
// overrides only what its sink takes.
class AnalyticsServiceAdapter : public IAnalyticsService {
public:
    // Mark overrides in derived services with the override keyword: a method whose signature
    // differs slightly would only hide this one, and the mediator's call would still land in the
    // empty body.
    void TrackEvent(std::string_view, const ContextDictionary&) override {}
    void TrackInterstitialStarted(std::string_view) override {}
    void TrackInterstitialNotFilled(std::string_view) override {}
    void TrackRewardedStarted(std::string_view) override {}
    void TrackRewardedCompleted(std::string_view) override {}
    void TrackPushNotificationOpened(std::string_view) override {}
    void TrackChallengeOpen(int) override {}
    void TrackChallengeReward(std::string_view) override {}
    void TrackGameStart(std::string_view) override {}
    void TrackFirstGameStart(std::string_view) override {}
    void TrackTutorialStep(TutorialStep) override {}
    void TrackSoftBoughtForHard(int, bool, int, int) override {}
    void TrackCircleOfferEvent(std::string_view, std::string_view, int, bool) override {}
    void TrackAdRevenuePaid(std::string_view, const Services::Analytics::Models::MediationAdInfo&) override {}
};

}  // namespace Game::Analytics
