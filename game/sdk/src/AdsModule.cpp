/*
 * Decides when the game may show ads and passes the allowed requests to the ad service in s_ads.
 * Interstitials must pass the level checks, the pauses and the no-ads purchase, banners the level
 * checks and the purchase, while rewarded ads need only a service. The pauses are measured from
 * static times that shown interstitials and successful rewarded ads update. A banner asked for too
 * early waits in s_bannerShowPending until ShowBanner runs again. A refused interstitial or
 * rewarded request still runs its completion.
 */
#include "game/sdk/AdsModule.h"

#include "game/sdk/AdConfig.h"
#include "game/sdk/IAdsService.h"

#include "game/core/DataModule.h"
#include "game/core/IRewardedAdsGate.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"

namespace Game::Ads {

namespace {
constexpr const char* kChannel = "Ads";
}

void AdsModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    // Static state outlives a module instance, so each start resets it. With zero here, the pauses
    // after ads count from app start until an ad has run.
    s_lastInterstitialPerformedAt = 0.0;
    s_lastRewardedPerformedAt = 0.0;
    s_bannerShowPending = false;
}

int AdsModule::UserLevel()
{
    // A set s_userLevel takes precedence over the saved player data; with neither, the level is 0.
    if (s_userLevel) {
        return s_userLevel();
    }
    const Game::Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->PlayerData().UserLevel() : 0;
}

bool AdsModule::NoAdsPurchased()
{
    return s_noAdsPurchased && s_noAdsPurchased();
}

void AdsModule::ShowBanner()
{
    const auto& config = Game::Config::LumenoConfig::Current();
    const int level = UserLevel();
    // The start level itself still waits: with bannerStartLevel 5, level 5 sets the flag and level
    // 6 goes on.
    if (level <= config.bannerStartLevel) {
        s_bannerShowPending = true;
        return;
    }
    // A setting of 0 or less turns this check off; with 10, level 9 returns here and level 10 goes
    // on.
    if (config.showNoAdsQuestionAfterLevel > 0 && level < config.showNoAdsQuestionAfterLevel) {
        return;
    }
    s_bannerShowPending = false;
    if (NoAdsPurchased()) {
        eng::LogInfo(kChannel, "Not showing banner, noads purchased");
        return;
    }
    if (s_ads == nullptr) {
        eng::LogWarning(kChannel, "No ads service yet; the banner stays hidden");
        return;
    }
    s_ads->ShowBanner();
}

void AdsModule::HideBanner()
{
    // A waiting request is withdrawn without calling the service; if the flag stayed set,
    // OnRateUsShow could still show the banner.
    if (s_bannerShowPending) {
        s_bannerShowPending = false;
        return;
    }
    if (s_ads != nullptr) {
        s_ads->HideBanner();
    }
}

void AdsModule::OnRateUsShow()
{
    // ShowBanner repeats its checks, so the request goes on waiting while the level is too low.
    if (s_bannerShowPending) {
        ShowBanner();
    }
}

bool AdsModule::CanShowInterstitial()
{
    const auto& config = Game::Config::LumenoConfig::Current();
    const Services::AdConfig ads = Services::AdConfig::FromCurrentConfig();
    const int level = UserLevel();
    const double t = eng::Time::realtimeSinceStartup;
    // At t = 20 with no ad shown yet, skipAfterAppStart 10 and skipAfterAnyInterstitial 30 give
    // false, since 20 - 0 is below 30.
    return level > config.startInter &&
           !(config.showNoAdsQuestionAfterLevel > 0 && level < config.showNoAdsQuestionAfterLevel) &&
           t >= ads.skipAfterAppStart && t - s_lastInterstitialPerformedAt >= ads.skipAfterAnyInterstitial &&
           t - s_lastRewardedPerformedAt >= ads.skipAfterAnyRewarded;
}

void AdsModule::ShowInterstitial(std::string_view placement, std::function<void()> done)
{
    ShowInterstitial(placement, std::move(done),
                     static_cast<float>(Services::AdConfig::FromCurrentConfig().skipAfterAnyInterstitial));
}

void AdsModule::ShowInterstitial(std::string_view placement, std::function<void()> done,
                                 float cooldownAfterInterOverride)
{
    if (!CanShowInterstitial() || NoAdsPurchased() || s_ads == nullptr) {
        if (done) {
            done();
        }
        return;
    }
    s_ads->ShowInterstitial(
        std::string(placement), [done = std::move(done), cooldownAfterInterOverride](bool shown) {
            if (shown) {
                const double pause = Services::AdConfig::FromCurrentConfig().skipAfterAnyInterstitial;
                // Shifts the stored time so that the configured pause ends when the override does:
                // shown at 100 with override 60 and pause 30 stores 130, and the difference
                // reaches 30 at 160.
                s_lastInterstitialPerformedAt =
                    eng::Time::realtimeSinceStartup + cooldownAfterInterOverride - pause;
            }
            if (done) {
                done();
            }
        });
}

void AdsModule::ShowRewardedAd(std::string_view placement, std::function<void(bool)> done)
{
    ShowRewardedAd(placement, std::move(done),
                   static_cast<float>(Services::AdConfig::FromCurrentConfig().skipAfterAnyRewarded));
}

void AdsModule::ShowRewardedAd(std::string_view placement, std::function<void(bool)> done,
                               float cooldownAfterRewOverride)
{
    if (!done) {
        eng::LogWarning(kChannel, eng::Str("Rewarded ad ", placement, " asked for without a completion"));
        // finish calls done without a check, and calling an empty std::function throws.
        done = [](bool) {};
    }
    auto finish = [placement = std::string(placement), done = std::move(done),
                   cooldownAfterRewOverride](bool success) {
        if (success) {
            const double pause = Services::AdConfig::FromCurrentConfig().skipAfterAnyRewarded;
            s_lastRewardedPerformedAt = eng::Time::realtimeSinceStartup + cooldownAfterRewOverride - pause;
        }
        // Sent on failure too, and before done, so listeners hear of the ad before the caller goes
        // on.
        s_rewardedCompleted.Send(placement);
        done(success);
    };
    if (s_ads == nullptr) {
        eng::LogWarning(kChannel, "No ads service yet; the rewarded ad fails");
        finish(false);
        return;
    }
    s_ads->ShowRewardedAd(std::string(placement), std::move(finish));
}

bool AdsModule::IsRewardedAdReady()
{
    return s_ads != nullptr && s_ads->IsRewardedAdReady();
}

namespace {

class ModuleRewardedGate final : public Core::Ads::IRewardedAdsGate {
public:
    bool IsRewardedAdReady() const override { return AdsModule::IsRewardedAdReady(); }
    void ShowRewardedAd(std::string_view placement, std::function<void(bool success)> onComplete) override
    {
        AdsModule::ShowRewardedAd(placement, std::move(onComplete));
    }
};

}  // namespace

Core::Ads::IRewardedAdsGate& AdsModule::RewardedGate()
{
    static ModuleRewardedGate gate;
    return gate;
}

}  // namespace Game::Ads
