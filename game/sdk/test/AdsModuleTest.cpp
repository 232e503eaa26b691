/*
 * Tests the static AdsModule, which decides whether an ad request reaches the ad service. The
 * fixture plugs in a scripted service, a level query and a no-ads query, and sets the clock by
 * hand, so a test picks level, time and configuration and then counts the calls that got through.
 * The cases cover the level gates, the pauses between ads, the order of rewarded reports, the
 * no-ads purchase and banners that have to wait.
 */
#include "game/sdk/AdsModule.h"

#include "game/sdk/GameAds.h"
#include "game/sdk/IAdsService.h"

#include "game/core/LumenoConfig.h"
#include "game/core/RemoteGameConfig.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

using Game::Ads::AdsModule;
using Game::Ads::GameAds;

// Answers every show at once with the scripted result and counts the calls.
class ScriptedAdsService final : public Services::IAdsService {
public:
    void SetUserConsentGranted(bool) override {}
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    // The result arrives inside the call, before it returns, so tests can check outcomes without
    // running frames.
    void ShowInterstitial(std::string placement, std::function<void(bool)> result) override
    {
        ++interstitials;
        lastPlacement = std::move(placement);
        result(interstitialShown);
    }
    bool IsInterstitialReady() const override { return true; }
    void ShowInterstitialForced(std::string placement, std::function<void(bool)> result) override
    {
        ShowInterstitial(std::move(placement), std::move(result));
    }
    void ShowRewardedAd(std::string placement, std::function<void(bool)> result) override
    {
        ++rewardeds;
        lastPlacement = std::move(placement);
        result(rewardEarned);
    }
    bool IsRewardedAdReady() const override { return true; }

    bool interstitialShown = true;
    bool rewardEarned = true;
    int interstitials = 0, rewardeds = 0, bannerShows = 0, bannerHides = 0;
    std::string lastPlacement;
};

class AdsModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Time::Reset();
        SetConfig(nlohmann::json::object());
        module.ModuleInit();
        AdsModule::SetAdsService(&ads);
        // The queries read the fixture's fields at call time, so a test changes level or noAds by
        // plain assignment, with no need to register again.
        AdsModule::SetUserLevelQuery([this] { return level; });
        AdsModule::SetNoAdsQuery([this] { return noAds; });
    }
    // AdsModule keeps these hooks in static state and they point into this fixture, so they must
    // be taken out before it is destroyed.
    void TearDown() override
    {
        AdsModule::SetAdsService(nullptr);
        AdsModule::SetUserLevelQuery(nullptr);
        AdsModule::SetNoAdsQuery(nullptr);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::Time::Reset();
    }
    static void SetConfig(const nlohmann::json& gameConfig)
    {
        auto config = std::make_shared<Game::Config::RemoteGameConfig>();
        config->Overlay(gameConfig);
        Game::Config::LumenoConfig::SetCurrent(config);
    }
    static void At(double seconds) { eng::Time::realtimeSinceStartup = seconds; }
    // Returns how many calls reached the service, 0 or 1, and checks that the completion ran
    // exactly once even when the ad was refused. A negative argument picks the overload without an
    // override, so the module's own pause applies.
    int Interstitial(float overrideSeconds = -1)
    {
        int done = 0;
        const int before = ads.interstitials;
        if (overrideSeconds < 0) {
            AdsModule::ShowInterstitial(GameAds::AD_INTERSTITIAL_NEXT_AFTER_COMPLETE, [&] { ++done; });
        } else {
            AdsModule::ShowInterstitial(
                GameAds::AD_INTERSTITIAL_NEXT_AFTER_COMPLETE, [&] { ++done; }, overrideSeconds);
        }
        EXPECT_EQ(done, 1);
        return ads.interstitials - before;
    }

    AdsModule module;
    ScriptedAdsService ads;
    int level = 10;
    bool noAds = false;
};

TEST_F(AdsModuleTest, InterstitialGateFollowsLevelsAndPausesSinceStart)
{
    struct Case {
        const char* name;
        nlohmann::json config;
        int level;
        double t;
        bool allowed;
    };
    // The start level itself is refused (5) and the next one passes (6), whereas the no-ads
    // question level already passes at 10. With the defaults the gate opens at exactly 45 s. The
    // last case sets the rewarded pause to 0, so the 60 s start pause alone holds the ad back at
    // 59 s.
    const Case cases[] = {
        {"level at startInter", nlohmann::json::object(), 5, 100, false},
        {"level above startInter", nlohmann::json::object(), 6, 100, true},
        {"below the no-ads question level", {{"showNoAdsQuestionAfterLevel", 10}}, 9, 100, false},
        {"at the no-ads question level", {{"showNoAdsQuestionAfterLevel", 10}}, 10, 100, true},
        {"first rewarded pause not over", nlohmann::json::object(), 10, 44.9, false},
        {"all first pauses over", nlohmann::json::object(), 10, 45, true},
        {"configured start pause",
         {{"adConfig", {{"skipAfterAppStart", 60}, {"skipAfterAnyRewarded", 0}}}},
         10,
         59,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfig(c.config);
        level = c.level;
        At(c.t);
        EXPECT_EQ(AdsModule::CanShowInterstitial(), c.allowed);
        EXPECT_EQ(Interstitial(), c.allowed ? 1 : 0);
        // An allowed case has just shown an ad at its own time, so the module is initialised again
        // before the next case, whose clock may be set earlier.
        module.ModuleInit();
    }
}

TEST_F(AdsModuleTest, ThePauseAfterAnInterstitialOrAnEarnedRewardFollowsTheOverride)
{
    // The 60 s override runs from the show at 100, so 159.9 is still refused and 160 is allowed:
    // the end of the pause is inclusive.
    At(100);
    ASSERT_EQ(Interstitial(60), 1);
    At(159.9);
    EXPECT_EQ(Interstitial(), 0);
    At(160);
    EXPECT_EQ(Interstitial(), 1);

    // A shown interstitial with the default pause: 35 s.
    At(200);
    std::optional<bool> result;
    AdsModule::ShowRewardedAd(GameAds::AD_REWARDED_SKIP_LEVEL, [&](bool s) { result = s; });
    ASSERT_EQ(result, true);
    // The 35 s pause from the interstitial at 160 ended at 195, so the refusal here comes from the
    // reward earned at 200, whose 45 s pause ends at 245.
    At(244.9);
    EXPECT_EQ(Interstitial(), 0);
    At(245);
    EXPECT_EQ(Interstitial(), 1);

    // A failed interstitial or reward moves no pause.
    ads.interstitialShown = false;
    // The ad shown at 245 blocks until 280, so 300 is clear of it. The service is called but
    // reports failure, and the later call at the same time gets through again, which shows that
    // neither the failed interstitial nor the unearned reward started a pause.
    At(300);
    EXPECT_EQ(Interstitial(), 1);
    ads.rewardEarned = false;
    AdsModule::ShowRewardedAd(GameAds::AD_REWARDED_SKIP_LEVEL, [&](bool s) { result = s; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(Interstitial(), 1);
}

TEST_F(AdsModuleTest, EveryRewardedAttemptIsReportedBeforeItsCompletion)
{
    std::vector<std::string> order;
    const auto id = AdsModule::OnRewardedCompleted().Subscribe(
        [&](const std::string& p) { order.push_back("report " + p); });
    for (bool earned : {true, false}) {
        ads.rewardEarned = earned;
        AdsModule::ShowRewardedAd(GameAds::AD_REWARDED_ON_LVL_BOOSTER_FLOWER,
                                  [&](bool s) { order.push_back(s ? "done true" : "done false"); });
    }
    // Without a service the attempt is still reported and completes with false. It never reaches
    // ads, so lastPlacement keeps the booster placement from the loop.
    AdsModule::SetAdsService(nullptr);
    AdsModule::ShowRewardedAd(GameAds::AD_REWARDED_GIFT_BOX,
                              [&](bool s) { order.push_back(s ? "done true" : "done false"); });
    AdsModule::OnRewardedCompleted().Unsubscribe(id);
    EXPECT_EQ(order, (std::vector<std::string>{"report ad_rewarded_on_booster_flower", "done true",
                                               "report ad_rewarded_on_booster_flower", "done false",
                                               "report ad_rewarded_gift_box", "done false"}));
    EXPECT_EQ(ads.lastPlacement, "ad_rewarded_on_booster_flower");
}

TEST_F(AdsModuleTest, NoAdsStopsBannersAndInterstitialsButNotRewardedAds)
{
    noAds = true;
    // Level 10 and 1000 s clear the level gates and the start pauses, leaving the purchase as the
    // reason for the refusals.
    At(1000);
    eng::LogCapture log;
    AdsModule::ShowBanner();
    EXPECT_TRUE(log.Contains("Not showing banner, noads purchased"));
    EXPECT_EQ(ads.bannerShows, 0);
    EXPECT_EQ(Interstitial(), 0);
    std::optional<bool> result;
    AdsModule::ShowRewardedAd(GameAds::AD_REWARDED_GET_FREE_COINS, [&](bool s) { result = s; });
    EXPECT_EQ(result, true);
}

TEST_F(AdsModuleTest, ABannerAskedForTooEarlyWaitsForALaterShowOrTheRatePrompt)
{
    SetConfig({{"bannerStartLevel", 3}});
    // The start level does not qualify yet: with bannerStartLevel 3 the request is kept pending at
    // level 3 and can be met at level 4.
    level = 3;
    AdsModule::ShowBanner();
    EXPECT_TRUE(AdsModule::BannerShowPending());
    EXPECT_EQ(ads.bannerShows, 0);

    // Hiding drops the pending request without calling the service, as no banner was shown.
    AdsModule::HideBanner();
    EXPECT_FALSE(AdsModule::BannerShowPending());
    EXPECT_EQ(ads.bannerHides, 0);

    AdsModule::ShowBanner();
    level = 4;
    AdsModule::OnRateUsShow();
    EXPECT_EQ(ads.bannerShows, 1);
    EXPECT_FALSE(AdsModule::BannerShowPending());
    // The first prompt used up the pending request, so a second one shows nothing more.
    AdsModule::OnRateUsShow();
    EXPECT_EQ(ads.bannerShows, 1);
}

}  // namespace
