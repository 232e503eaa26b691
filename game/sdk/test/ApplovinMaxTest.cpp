/*
 * Drives the ad mediation wrapper through a simulated network, with frames run by hand so that
 * loads, retries and callbacks fall at known game times. A test scripts the network first and adds
 * the wrapper afterwards, because the first loads start while the slots are created. Results are
 * read from the callbacks given to the show methods, from recorded analytics and network calls,
 * and from the captured log. The header bidding test adds a partner whose answers end up as extra
 * parameters on the network's ad units.
 */
#include "game/sdk/ApplovinMax.h"

#include "AdsTestRig.h"

#include "game/analytics/AdRevenuePaidEvent.h"
#include "game/analytics/AdShownEvent.h"

#include "platform/ads/FakeHeaderBiddingSdk.h"

#include <optional>
#include <thread>

namespace {

using Platform::MediationAdFormat;
using Platform::SimulatedAdNetwork;
using Services::ApplovinMax;

class ApplovinMaxTest : public adstest::AdsRig {
protected:
    // Adds the wrapper and runs frames until its slots exist.
    ApplovinMax& StartWrapper()
    {
        // The wrapper is given the address of env, so env is a fixture member and not a local that
        // would die when this helper returns.
        env = Environment();
        ApplovinMax& wrapper = sdkObject.AddComponent<ApplovinMax>(&env);
        // Running out of time fails the test but does not stop it; the wrapper is returned either
        // way.
        EXPECT_TRUE(RunUntil([&] { return wrapper.SlotsInitialized(); }, 5));
        return wrapper;
    }
    // Also waits for both full-screen ads to be loaded.
    ApplovinMax& StartWrapperReady()
    {
        // Use this when both formats are going to fill. With a scripted no-fill, readiness would
        // not come in time, so such tests call StartWrapper.
        ApplovinMax& wrapper = StartWrapper();
        EXPECT_TRUE(
            RunUntil([&] { return wrapper.IsInterstitialReady() && wrapper.IsRewardedAdReady(); }, 5));
        return wrapper;
    }

    Services::AdsEnvironment env;
};

TEST_F(ApplovinMaxTest, RewardedShowsAnswerOnceOnTheMainThreadWithWhetherTheRewardCameFirst)
{
    struct Case {
        const char* name;
        std::optional<SimulatedAdNetwork::ShowScript> script;  // none: nothing loaded
        bool expected;
    };
    // As the cases show, the three flags of a script mean, in order, that the display fails, that
    // a reward is given, and that it comes after the close. The fourth value is the revenue. A
    // reward that comes after the close is too late: the answer is already false.
    const Case cases[] = {
        {"no fill", std::nullopt, false},
        {"watched", SimulatedAdNetwork::ShowScript{}, true},
        {"closed early", SimulatedAdNetwork::ShowScript{false, false, false, 0.01, 0.0}, false},
        {"reward after close", SimulatedAdNetwork::ShowScript{false, true, true, 0.01, 0.0}, false},
        {"display fails", SimulatedAdNetwork::ShowScript{true, true, false, 0.01, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts are queued before the wrapper exists, since creating the slots already consumes
        // the first load answer.
        if (!c.script) {
            network.ScriptLoad(MediationAdFormat::Rewarded, SimulatedAdNetwork::LoadOutcome::NoFill);
        } else {
            network.ScriptShow(MediationAdFormat::Rewarded, *c.script);
        }
        ApplovinMax& wrapper = c.script ? StartWrapperReady() : StartWrapper();
        analytics.calls.clear();

        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that did not run cannot
        // pass for a right one.
        bool success = !c.expected;
        std::thread::id answeredOn;
        wrapper.ShowRewardedAd("ad_rewarded_skip_level", [&](bool s) {
            ++answers;
            success = s;
            answeredOn = std::this_thread::get_id();
        });
        // Without a loaded ad the answer may come inside the call, so this check is limited to
        // shows that have an ad.
        if (c.script) {
            EXPECT_EQ(answers, 0) << "answered inside the call";
        }
        // Three frames give the queued network callbacks time to run, and would also expose a
        // second answer to the same show.
        engine.RunFrames(3, 0.1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(success, c.expected);
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
        // A failed display is left out, as the shown event is checked just for ads that reached
        // the screen.
        if (c.script && !c.script->displayFails) {
            const auto* shown = analytics.Last<Services::Analytics::Events::AdShownEvent>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Success, c.expected);
            EXPECT_EQ(shown->PlacementId, "ad_rewarded_skip_level");
        }
        if (!c.script) {
            EXPECT_EQ(analytics.Count("AdNoFillEvent"), 1);
        }
        // The next case needs a new wrapper with no slots or loaded ads left from this one, and
        // call counts that start at zero.
        world.DestroyImmediate(&wrapper);
        network.ClearCalls();
    }
}

TEST_F(ApplovinMaxTest, ALateRewardDoesNotCountForTheNextAd)
{
    // Scripts are used in order: the first show's reward comes after its close, the second show
    // has no reward. If the late reward of "a" were kept, "b" would wrongly answer true.
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, true, 0.01, 0.0});
    network.ScriptShow(MediationAdFormat::Rewarded, {false, false, false, 0.01, 0.0});
    ApplovinMax& wrapper = StartWrapperReady();
    std::vector<bool> results;
    wrapper.ShowRewardedAd("a", [&](bool s) { results.push_back(s); });
    // The second show needs a freshly loaded ad, and this wait also gives the late reward time to
    // arrive before it.
    ASSERT_TRUE(RunUntil([&] { return wrapper.IsRewardedAdReady(); }, 5));
    wrapper.ShowRewardedAd("b", [&](bool s) { results.push_back(s); });
    engine.RunFrames(3, 0.1);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(ApplovinMaxTest, FailedLoadsRetryAfterDoublingDelaysCappedAtSixtyFourAndSuccessResets)
{
    // Seven no-fills and then a fill make eight loads: the first one and seven retries. The Error
    // is left for the load that follows the show.
    for (int i = 0; i < 7; ++i) {
        network.ScriptLoad(MediationAdFormat::Interstitial, SimulatedAdNetwork::LoadOutcome::NoFill);
    }
    network.ScriptLoad(MediationAdFormat::Interstitial, SimulatedAdNetwork::LoadOutcome::Fill);
    network.ScriptLoad(MediationAdFormat::Interstitial, SimulatedAdNetwork::LoadOutcome::Error);
    ApplovinMax& wrapper = StartWrapper();

    std::vector<double> loadTimes;
    // Notes the game time of each frame in which the load count rose, so a time is exact to one
    // 0.1 s frame.
    auto track = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const int before = network.CallCount("LoadInterstitial");
            engine.RunFrame(0.1);
            if (network.CallCount("LoadInterstitial") > before) {
                loadTimes.push_back(eng::Time::time);
            }
        }
    };
    loadTimes.push_back(eng::Time::time);  // the first load ran while the slots were created
    // The delays add up to 2+4+8+16+32+64+64 = 190 s, and 2000 frames of 0.1 s cover 200 s, enough
    // for the last retry.
    track(2000);
    ASSERT_EQ(loadTimes.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) {
        // The tolerance of 0.25 s leaves room for retries that wait for the next 0.1 s frame.
        EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 0.25) << "retry " << i + 1;
    }
    EXPECT_EQ(wrapper.InterstitialRetryCount(), 0);
    ASSERT_TRUE(wrapper.IsInterstitialReady());

    // After the show the next load fails once: the delay starts again at 2 s.
    wrapper.ShowInterstitial("x", nullptr);
    loadTimes.clear();
    // Five seconds hold the reload after the show and one retry 2 s later. Had the delay stayed at
    // 64 s, the second load would be missing.
    track(50);
    ASSERT_EQ(loadTimes.size(), 2u);
    EXPECT_NEAR(loadTimes[1] - loadTimes[0], 2.0, 0.25);
}

TEST_F(ApplovinMaxTest, SwitchedOffFormatsTrackNothingAndAnswerAtOnce)
{
    SetConfig({{"adConfig", {{"adSlots", {{"interEnabled", false}, {"rewardEnabled", false}}}}}});
    eng::LogCapture log;
    ApplovinMax& wrapper = StartWrapper();
    EXPECT_TRUE(log.Contains("AD Interstitial slot disabled"));
    EXPECT_TRUE(log.Contains("AD Rewarded slot disabled"));
    EXPECT_EQ(network.CallCount("LoadInterstitial") + network.CallCount("LoadRewardedAd"), 0);
    analytics.calls.clear();

    int interAnswers = 0;
    // The optional tells an answer of false apart from no answer at all.
    std::optional<bool> rewarded;
    wrapper.ShowInterstitial("i", [&](bool) { ++interAnswers; });
    wrapper.ShowRewardedAd("r", [&](bool s) { rewarded = s; });
    // No frame has run since the shows, so both answers must have come from inside the calls.
    EXPECT_EQ(interAnswers, 1);
    EXPECT_EQ(rewarded, false);
    EXPECT_TRUE(analytics.calls.empty());
}

TEST_F(ApplovinMaxTest, RevenueAboveZeroIsTrackedWithItsValueAndZeroIsRefused)
{
    // The fourth value is the revenue: the first show pays 0, the second 0.0125.
    network.ScriptShow(MediationAdFormat::Interstitial, {false, true, false, 0.0, 0.0});
    network.ScriptShow(MediationAdFormat::Interstitial, {false, true, false, 0.0125, 0.0});
    ApplovinMax& wrapper = StartWrapperReady();
    eng::LogCapture log;

    wrapper.ShowInterstitial("first", nullptr);
    engine.RunFrames(3, 0.1);
    EXPECT_TRUE(log.Contains("Illegal revenue [0]"));
    EXPECT_EQ(analytics.Count("AdRevenuePaidEvent"), 0);

    // The refused revenue must not stop the reload, or the second show would have no ad.
    ASSERT_TRUE(RunUntil([&] { return wrapper.IsInterstitialReady(); }, 5));
    wrapper.ShowInterstitial("second", nullptr);
    engine.RunFrames(3, 0.1);
    const auto* paid = analytics.Last<Services::Analytics::Events::AdRevenuePaidEvent>();
    ASSERT_NE(paid, nullptr);
    EXPECT_DOUBLE_EQ(paid->MaxSdkAdInfo.revenue, 0.0125);
    EXPECT_EQ(paid->AdUnitId, "inter-unit");
    EXPECT_EQ(paid->AdvertisementType, Services::Analytics::Models::AdType::Interstitial);
}

TEST_F(ApplovinMaxTest, ADestroyedWrapperAnswersTheShowsItWasHolding)
{
    // The last value keeps the ad open for far longer than the two frames run below, so the show
    // is still unanswered when the wrapper is destroyed.
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, false, 0.01, 30.0});
    ApplovinMax& wrapper = StartWrapperReady();
    std::optional<bool> result;
    wrapper.ShowRewardedAd("r", [&](bool s) { result = s; });
    engine.RunFrames(2, 0.1);
    EXPECT_FALSE(result.has_value());
    world.DestroyImmediate(&wrapper);
    // No frame runs after the destruction, so the answer is given during it. It is false although
    // the script would have granted a reward.
    EXPECT_EQ(result, false);
}

TEST_F(ApplovinMaxTest, HeaderBiddingAsksOnlyWithAKeyAndAttachesItsAnswer)
{
    Platform::FakeHeaderBiddingSdk partner(queue);
    {
        // No key: no bid is asked for and the slots load at once.
        env = Environment();
        env.headerBidding = &partner;
        // A slot id is set on purpose: without a key it is not enough to make the wrapper ask.
        env.amazon.bannerMobile = "banner-slot";
        ApplovinMax& wrapper = sdkObject.AddComponent<ApplovinMax>(&env);
        ASSERT_TRUE(RunUntil([&] { return wrapper.SlotsInitialized(); }, 5));
        EXPECT_TRUE(partner.Requests().empty());
        EXPECT_EQ(network.CallCount("CreateBanner"), 1);
        world.DestroyImmediate(&wrapper);
    }
    Platform::SimulatedAdNetwork::Options tablet;
    tablet.tablet = true;
    // A second network with its own call counts, so the CreateBanner call made above does not add
    // to the counts checked below.
    Platform::SimulatedAdNetwork tabletNetwork(tablet, queue);
    env = Environment();
    env.mediation = &tabletNetwork;
    env.headerBidding = &partner;
    env.amazon = {"partner-key", "banner-slot", "", "static-slot", "video-slot", "rewarded-slot"};
    // The three scripted slots cover a bid, a reported failure and a thrown exception. The ads
    // must load after each of them.
    partner.Script("banner-slot", {Platform::FakeHeaderBiddingSdk::Answer::Kind::Bid, "p1", 0, ""});
    partner.Script("static-slot", {Platform::FakeHeaderBiddingSdk::Answer::Kind::Failure, "", 3, "timeout"});
    partner.Script("rewarded-slot", {Platform::FakeHeaderBiddingSdk::Answer::Kind::Throws, "", 0, ""});
    eng::LogCapture log;
    ApplovinMax& wrapper = sdkObject.AddComponent<ApplovinMax>(&env);
    ASSERT_TRUE(RunUntil([&] { return tabletNetwork.CallCount("LoadInterstitial") == 1; }, 10));

    // Four formats could be asked for, but video-slot gets no request: the three are the banner,
    // the static interstitial and the rewarded ad.
    ASSERT_EQ(partner.Requests().size(), 3u);
    EXPECT_EQ(partner.Requests()[0].slotId, "banner-slot");
    EXPECT_EQ(partner.Requests()[0].width, 320);
    EXPECT_EQ(partner.Requests()[0].height, 50);
    // A bid is attached to the ad unit as the partner's response, a failure as code and message,
    // so code 3 with "timeout" becomes 3:timeout.
    EXPECT_EQ(tabletNetwork.LastExtraParameter("banner-unit", ApplovinMax::AmazonAdResponseKey),
              "bid:banner-slot:p1");
    EXPECT_EQ(tabletNetwork.LastExtraParameter("inter-unit", ApplovinMax::AmazonAdErrorKey), "3:timeout");
    EXPECT_TRUE(log.Contains("APS Banner success [p1]"));
    EXPECT_TRUE(log.Contains("APS Static Interstitial failed [3:timeout]"));
    EXPECT_TRUE(log.Contains("APS Rewarded request failure"));
    EXPECT_EQ(tabletNetwork.CallCount("CreateBanner"), 1);
    // The request for this slot threw, and its ad is loaded all the same, without a bid.
    EXPECT_EQ(tabletNetwork.CallCount("LoadRewardedAd"), 1);
    EXPECT_FALSE(log.Contains("partner-key"));
    world.DestroyImmediate(&wrapper);
}

}  // namespace
