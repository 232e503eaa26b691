#pragma once

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Signal.h"

#include <functional>
#include <string>
#include <string_view>

namespace Core::Ads {
class IRewardedAdsGate;
}

namespace Services {
class IAdsService;
}

namespace Game::Ads {

// The game's only door to advertisements, with the game's own rules on top
// of the SDK's ads service: banners and interstitials wait for a minimum
// player level, a player who owns no-ads sees neither, and each interstitial
// or earned reward may set the pause before the next interstitial. Rewarded
// ads are not paced here. All state is static and starts over when the
// module is initialised; times are real seconds since the app started.
//
// Every `done` is called exactly once. Without an ads service (before the SDK
// has published itself) nothing is shown: interstitial callers continue at
// once and rewarded callers get false. Main thread only.
class AdsModule final : public BaseControllers::BaseNonMonoModule {
public:
    AdsModule() : BaseNonMonoModule("Game.Ads.AdsModule") {}

    // Starts the static state over (times 0, no pending banner).
    void ModuleInit() override;

    static void ShowBanner();
    // Drops a pending banner request; otherwise hides the banner.
    static void HideBanner();
    // The moment the rate-us prompt is due: retries a pending banner.
    static void OnRateUsShow();
    // With the configuration's skipAfterAnyInterstitial as the pause.
    static void ShowInterstitial(std::string_view placement, std::function<void()> done);
    // The next interstitial is allowed cooldownAfterInterOverride seconds
    // after this one closed. done may be empty.
    static void ShowInterstitial(std::string_view placement, std::function<void()> done,
                                 float cooldownAfterInterOverride);
    // With the configuration's skipAfterAnyRewarded as the pause.
    static void ShowRewardedAd(std::string_view placement, std::function<void(bool)> done);
    // done(true) only when the reward was earned; the next interstitial then
    // waits cooldownAfterRewOverride seconds.
    static void ShowRewardedAd(std::string_view placement, std::function<void(bool)> done,
                               float cooldownAfterRewOverride);
    static bool IsRewardedAdReady();
    // The core's rewarded-ad gate over this module (readiness and showing,
    // with this module's pacing and reports), for the start-up to install
    // so the game's rewarded buttons reach the SDK. Lives as long as the program.
    static Core::Ads::IRewardedAdsGate& RewardedGate();
    // The game's interstitial gate (the no-ads flag is checked apart).
    static bool CanShowInterstitial();

    // --- wiring, set by the start-up -------------------------------------
    // The SDK's ads service (Lumeno's Ads); borrowed, null until the SDK has published itself.
    static void SetAdsService(Services::IAdsService* ads) { s_ads = ads; }
    // Whether the player owns no-ads; default: no.
    static void SetNoAdsQuery(std::function<bool()> query) { s_noAdsPurchased = std::move(query); }
    // The player's level; default: the data module's player profile (0 without one).
    static void SetUserLevelQuery(std::function<int()> query) { s_userLevel = std::move(query); }
    // Raised with the placement after every rewarded attempt, earned or not,
    // before its done: the game's analytics reports it.
    static eng::Signal<const std::string&>& OnRewardedCompleted() { return s_rewardedCompleted; }

    static bool BannerShowPending() { return s_bannerShowPending; }

private:
    static int UserLevel();
    static bool NoAdsPurchased();

    static inline double s_lastInterstitialPerformedAt = 0.0;
    static inline double s_lastRewardedPerformedAt = 0.0;
    static inline bool s_bannerShowPending = false;
    static inline Services::IAdsService* s_ads = nullptr;
    static inline std::function<bool()> s_noAdsPurchased;
    static inline std::function<int()> s_userLevel;
    static inline eng::Signal<const std::string&> s_rewardedCompleted;
};

}  // namespace Game::Ads
