#pragma once

#include "game/analytics/AnalyticsServiceAdapter.h"

#include <optional>
#include <string>

namespace Game::Analytics {

// The mediator's service of the mobile analytics SDK. It calls the SDK
// directly, not through the pipeline's builder and ready queue.
class FirebaseAnalyticsService final : public AnalyticsServiceAdapter {
public:
    // Null becomes the text "null", whole numbers integers, fractions
    // doubles, texts texts, and flags their text "True" / "False".
    void TrackEvent(std::string_view eventId, const ContextDictionary& parameters) override;
    void TrackInterstitialStarted(std::string_view placement) override;
    void TrackRewardedStarted(std::string_view placement) override;
    void TrackRewardedCompleted(std::string_view placement) override;
    void TrackPushNotificationOpened(std::string_view notificationData) override;
    void TrackChallengeOpen(int openCount) override;
    void TrackChallengeReward(std::string_view rewardObject) override;
    // Remembers the version and sets the user property "current_config_version".
    void TrackGameStart(std::string_view configVersion) override;
    void TrackFirstGameStart(std::string_view configVersion) override;
    void TrackTutorialStep(TutorialStep step) override;
    void TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount, int hardPrice) override;
    void TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID, int levelNum,
                               bool isPayer) override;

private:
    // "unknown" until the first game start.
    std::string ConfigVersion() const;

    std::optional<std::string> m_currentConfigVersion;
};

}  // namespace Game::Analytics
