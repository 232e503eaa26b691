/*
 * Tests AdsService from the consent flow to the shown ad, against a simulated ad network and
 * scripted consent SDKs. Init runs as a routine that settles consent first and then installs the
 * ApplovinMax component, so the tests start it and run frames by hand until IsMediationInstalled
 * holds. They check which consent value reaches the network, what happens when the consent
 * platform stays silent or answers late, and how requests made before or between ads are treated.
 */
#include "game/sdk/AdsService.h"

#include "AdsTestRig.h"

#include "game/analytics/ConsentErrorEvent.h"

#include "platform/consent/DesktopConsentSdk.h"
#include "platform/consent/FakeConsentSdk.h"

#include "TempDir.h"

#include <optional>

namespace {

using Platform::ConsentError;
using Platform::ConsentInformationStatus;
using Platform::FakeConsentSdk;
using Services::AdsService;

// S({}) scripts a update without error, a required form and a player who accepts; each case
// overrides just what it is about. Passing {} for an error means that no error occurs.
FakeConsentSdk::Script S(std::optional<ConsentError> update,
                         ConsentInformationStatus status = ConsentInformationStatus::Required,
                         std::optional<ConsentError> form = std::nullopt, bool accepts = true,
                         bool answers = true)
{
    FakeConsentSdk::Script script;
    script.updateError = std::move(update);
    script.status = status;
    script.formError = std::move(form);
    script.userAccepts = accepts;
    script.answersUpdate = answers;
    return script;
}

class AdsServiceTest : public adstest::AdsRig {
protected:
    // The environment borrows consent by pointer, so it must outlive the returned service; the
    // tests declare it first for that reason. Init is merely started here, and the caller runs the
    // frames it still needs.
    std::unique_ptr<AdsService> MakeService(FakeConsentSdk& consent, std::string idfa = {})
    {
        auto env = Environment();
        env.consent = &consent;
        env.deviceIdfa = [idfa] { return idfa; };
        auto ads = std::make_unique<AdsService>(sdkObject, env);
        routines.Start(ads->Init());
        return ads;
    }
};

TEST_F(AdsServiceTest, ConsentFlowPassesThePlayersOwnAnswerToTheMediationSdk)
{
    struct Case {
        const char* name;
        nlohmann::json cmp;
        std::string idfa;
        FakeConsentSdk::Script script;
        std::vector<std::string> events;
        bool consent;
        const char* logLine;
    };
    const std::string kInit = "ConsentInitEvent", kStatus = "ConsentStatusEvent";
    // Each row pairs a consent path with the analytics events in order, the flag the network must
    // get and a log line. The two obtained rows differ in the player's earlier answer alone, which
    // shows that the status by itself does not decide consent. In the form error row the scripted
    // player would accept, yet the result is no consent.
    const Case cases[] = {
        {"switched off", {{"enabled", false}}, "", S({}), {}, false, "CMP disabled"},
        {"no advertising id",
         {{"enabledForEmptyIdfa", false}},
         std::string(AdsService::kEmptyIdfa),
         S({}),
         {},
         false,
         "CMP disabled for an empty IDFA"},
        {"update error",
         nlohmann::json::object(),
         "",
         S(ConsentError{3, "offline"}),
         {kInit, "ConsentErrorEvent"},
         false,
         "CMP error [3/offline]"},
        {"obtained, accepted earlier",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Obtained),
         {kInit, kStatus},
         true,
         "CMP consent status : Obtained"},
        {"obtained, declined earlier",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Obtained, {}, false),
         {kInit, kStatus},
         false,
         "CMP consent status"},
        {"not required",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::NotRequired),
         {kInit, kStatus},
         true,
         "CMP consent status : NotRequired"},
        {"unknown",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Unknown),
         {kInit, kStatus},
         false,
         "CMP consent status : Unknown"},
        {"form accepted",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Required, {}, true),
         {kInit, kStatus, "ConsentGrantedEvent"},
         true,
         "CMP consent granted"},
        {"form declined",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Required, {}, false),
         {kInit, kStatus},
         false,
         "CMP consent declined"},
        {"form error",
         nlohmann::json::object(),
         "",
         S({}, ConsentInformationStatus::Required, ConsentError{7, "no form"}, true),
         {kInit, kStatus, "ConsentErrorEvent"},
         false,
         "CMP form error [7/no form]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one network, recorder and SDK object, so the configuration is replaced
        // and the recorded calls are cleared before each; otherwise the SetHasUserConsent count of
        // 1 would include earlier cases.
        SetConfig({{"cmp", c.cmp}});
        analytics.calls.clear();
        network.ClearCalls();
        eng::LogCapture log;
        FakeConsentSdk consent(queue, c.script);
        auto ads = MakeService(consent, c.idfa);
        ASSERT_TRUE(RunUntil([&] { return ads->IsMediationInstalled(); }, 5));
        EXPECT_TRUE(consent.DeliversOnMainThread());
        EXPECT_FALSE(consent.LastRequestTaggedUnderAge());
        EXPECT_EQ(analytics.Names(), c.events);
        EXPECT_EQ(ads->Mediation()->ConsentGranted(), c.consent);
        EXPECT_EQ(network.CallCount("SetHasUserConsent"), 1);
        EXPECT_EQ(network.HasUserConsent(), c.consent);
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_TRUE(log.Contains("ApplovinMax initialized"));
        // Three events with the error last fit the form error row; the update error row has two
        // events, so its type is not checked here.
        if (c.events.size() == 3 && c.events[2] == "ConsentErrorEvent") {
            EXPECT_EQ(analytics.Last<Services::Analytics::Events::ConsentErrorEvent>()->Type, "form");
        }
        // The service goes before the consent object it borrows, and its component must leave the
        // shared SDK object, or the next case would start with a leftover one.
        ads.reset();
        EXPECT_TRUE(sdkObject.GetComponents<Services::ApplovinMax>().empty());
    }
}

TEST_F(AdsServiceTest, ASilentConsentPlatformTimesOutAndAdsStartWithoutConsent)
{
    // The last argument keeps the update from being answered. The script would otherwise yield
    // consent, so the missing consent below is due to the silence.
    FakeConsentSdk consent(queue, S({}, ConsentInformationStatus::Obtained, {}, true, false));
    eng::LogCapture log;
    auto ads = MakeService(consent);
    // 95 frames of 0.1 s make 9.5 s, still waiting; 10 more make 10.5 s, so the time-out must fall
    // between the two.
    engine.RunFrames(95, 0.1);
    EXPECT_FALSE(ads->IsMediationInstalled());
    engine.RunFrames(10, 0.1);
    ASSERT_TRUE(ads->IsMediationInstalled());
    EXPECT_TRUE(log.Contains("ads start without consent"));
    EXPECT_FALSE(network.HasUserConsent());
    EXPECT_EQ(sdkObject.GetComponents<Services::ApplovinMax>().size(), 1u);
}

TEST_F(AdsServiceTest, AFormAnsweredAfterTheTimeOutStillReachesTheAds)
{
    pbtest::TempDir folder;
    Platform::DesktopConsentSdk consent({folder.Path(), false}, queue);
    std::function<void(bool)> answer;
    // The presenter stores the callback without calling it, which leaves the form open until the
    // test answers.
    consent.SetFormPresenter([&answer](std::function<void(bool)> done) { answer = std::move(done); });
    auto env = Environment();
    env.consent = &consent;
    auto ads = std::make_unique<AdsService>(sdkObject, env);
    routines.Start(ads->Init());
    // 11 s is past the time-out, so mediation is installed without consent while the form is still
    // open.
    engine.RunFrames(110, 0.1);
    ASSERT_TRUE(ads->IsMediationInstalled());
    EXPECT_FALSE(network.HasUserConsent());
    ASSERT_TRUE(answer) << "the form is still on screen";
    answer(true);
    // The answer needs frames to travel through the queue to the network.
    engine.RunFrames(2, 0.1);
    EXPECT_TRUE(network.HasUserConsent());
}

TEST_F(AdsServiceTest, TheStubsBannerWishShowsTheBannerOnceItExists)
{
    SetConfig({{"cmp", {{"enabled", false}}}});
    FakeConsentSdk consent(queue, S({}));
    auto env = Environment();
    env.consent = &consent;
    AdsService ads(sdkObject, env);
    std::optional<bool> early;
    // Both requests come before mediation exists and are treated differently: the banner request
    // is remembered, while the interstitial is answered false at once.
    ads.ShowBanner();
    ads.ShowInterstitial("x", [&](bool shown) { early = shown; });
    EXPECT_EQ(early, false);
    routines.Start(ads.Init());
    // No frame has run yet: with consent switched off, Init is expected to install mediation
    // within Start itself.
    ASSERT_TRUE(ads.IsMediationInstalled());
    ASSERT_TRUE(RunUntil([&] { return network.IsBannerVisible("banner-unit"); }, 5));
}

TEST_F(AdsServiceTest, AnInterstitialRightAfterAnEarnedRewardWaitsForTheRewardedPause)
{
    SetConfig({{"cmp", {{"enabled", false}}}});
    FakeConsentSdk consent(queue, S({}));
    auto ads = MakeService(consent);
    ASSERT_TRUE(RunUntil([&] { return ads->IsInterstitialReady() && ads->IsRewardedAdReady(); }, 10));
    std::optional<bool> interstitial;
    ads->ShowInterstitial("too early", [&](bool shown) { interstitial = shown; });
    EXPECT_EQ(interstitial, false) << "within skipAfterAppStart";

    // 50 s puts the clock past the start pause, so from here on the earned reward is what holds
    // interstitials back.
    engine.RunFrames(500, 0.1);  // t = 50 s
    std::optional<bool> rewarded;
    ads->ShowRewardedAd("r", [&](bool s) { rewarded = s; });
    engine.RunFrames(2, 0.1);
    ASSERT_EQ(rewarded, true);
    const double earnedAt = ads->Mediation()->LastRewardedPerformedAt();

    interstitial.reset();
    // The reward was earned within the two frames above, so 44 s more gives at most 44.2 s, short
    // of the 45 s pause. The 11 frames further down add 1.1 s and bring it to at least 45.1 s.
    engine.RunFrames(440, 0.1);
    ads->ShowInterstitial("paused", [&](bool shown) { interstitial = shown; });
    EXPECT_EQ(interstitial, false);
    // A count of 0 shows that both refused requests were stopped before the network, not turned
    // down by it.
    EXPECT_EQ(network.CallCount("ShowInterstitial"), 0);

    engine.RunFrames(11, 0.1);
    ASSERT_GE(eng::Time::realtimeSinceStartup - earnedAt, 45.0);
    interstitial.reset();
    ads->ShowInterstitial("allowed", [&](bool shown) { interstitial = shown; });
    engine.RunFrames(2, 0.1);
    EXPECT_EQ(interstitial, true);
    EXPECT_EQ(network.CallCount("ShowInterstitial"), 1);
}

}  // namespace
