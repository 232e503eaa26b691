#pragma once

#include "game/analytics/Game/IAnalyticsService.h"

#include <memory>
#include <vector>

namespace Game::Analytics {

// The game's entry to the game-side reports: each report goes to every
// service in order (backend, mobile analytics, attribution), each call
// guarded on its own: a throwing service is logged as an error and the
// others still get the call; nothing reaches the caller. Main thread only.
class AnalyticsMediator final : public IAnalyticsService {
public:
    explicit AnalyticsMediator(std::vector<std::unique_ptr<IAnalyticsService>> services);

    // Makes the one mediator over a VelmoraAnalyticsService, a
    // FirebaseAnalyticsService and an AdjustAnalyticsService. A second call
    // logs "AnalyticsMediator.InitAnalytics has already been called" and
    // keeps the first.
    static void InitAnalytics();
    // The mediator; before InitAnalytics, NoopAnalyticsService::Instance()
    // with the error line "AnalyticsMediator is not initialized, call Init()
    // before use.".
    static IAnalyticsService& Instance();
    // Installs a mediator over other services (tests), or none with nullptr.
    static void SetInstance(std::unique_ptr<AnalyticsMediator> mediator);

    void TrackEvent(std::string_view eventId, const ContextDictionary& parameters) override;
    void TrackInterstitialStarted(std::string_view placement) override;
    void TrackInterstitialNotFilled(std::string_view placement) override;
    void TrackRewardedStarted(std::string_view placement) override;
    void TrackRewardedCompleted(std::string_view placement) override;
    void TrackPushNotificationOpened(std::string_view notificationData) override;
    void TrackChallengeOpen(int openCount) override;
    void TrackChallengeReward(std::string_view rewardObject) override;
    void TrackGameStart(std::string_view configVersion) override;
    void TrackFirstGameStart(std::string_view configVersion) override;
    void TrackTutorialStep(TutorialStep step) override;
    void TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount, int hardPrice) override;
    void TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID, int levelNum,
                               bool isPayer) override;
    void TrackAdRevenuePaid(std::string_view adUnitId,
                            const Services::Analytics::Models::MediationAdInfo& adInfo) override;

private:
    template <class Call>
    void ForEachService(const Call& call);

    const std::vector<std::unique_ptr<IAnalyticsService>> m_services;
};

}  // namespace Game::Analytics
