/*
 * Drives the simulated network by hand, with a local queue in place of the engine's. Each test
 * makes calls, moves the clock with Update where time matters, and drains the queue to let
 * notifications through; checks made before a drain show that nothing is raised early. The later
 * tests add a presenter that stores the close callback, so the test decides when and how a show
 * ends.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Platform::MediationAdFormat;
using Platform::SimulatedAdNetwork;

TEST(SimulatedAdNetworkTest, NotificationsWaitForTheirLatencyAndTheMainThreadQueue)
{
    eng::MainThreadQueue queue;
    SimulatedAdNetwork::Options options;
    options.loadLatencySeconds = 2.0;
    SimulatedAdNetwork network(options, queue);
    int loaded = 0;
    network.Events(MediationAdFormat::Interstitial)
        .OnAdLoadedEvent.Subscribe([&](const std::string&, const auto&) { ++loaded; });

    // Sets the clock to 10 before the load, which makes the notification due at 12. With the clock
    // still at 0 it would be due at 2, and the next Update would already post it.
    network.Update(10.0);
    network.LoadInterstitial("unit");
    network.Update(11.9);
    EXPECT_EQ(queue.Drain(), 0u);
    network.Update(12.0);
    EXPECT_EQ(loaded, 0) << "raised before the queue was drained";
    queue.Drain();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(network.IsInterstitialReady("unit"));
}

TEST(SimulatedAdNetworkTest, ASeedGivesTheSameRunAndScriptsOrderTheRewardAndTheClose)
{
    auto run = [](int seed) {
        eng::MainThreadQueue queue;
        SimulatedAdNetwork::Options options;
        // A rate strictly between 0 and 1 is needed here: at 0 or 1 no random number is drawn and
        // every seed would give the same log.
        options.fillRate = 0.5;
        options.seed = seed;
        SimulatedAdNetwork network(options, queue);
        std::vector<std::string> log;
        auto& events = network.Events(MediationAdFormat::Rewarded);
        events.OnAdLoadedEvent.Subscribe([&](const std::string&, const auto&) { log.push_back("loaded"); });
        events.OnAdLoadFailedEvent.Subscribe(
            [&](const std::string&, const auto&) { log.push_back("no fill"); });
        // Each load draws one number, so the log holds 16 outcomes, enough for seeds 7 and 8 to
        // differ.
        for (int i = 0; i < 16; ++i) {
            network.LoadRewardedAd("unit");
        }
        queue.Drain();
        return log;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    eng::MainThreadQueue queue;
    SimulatedAdNetwork network(SimulatedAdNetwork::Options{}, queue);
    std::vector<std::string> log;
    auto& events = network.Events(MediationAdFormat::Rewarded);
    events.OnAdReceivedRewardEvent.Subscribe(
        [&](const std::string&, const auto&, const auto&) { log.push_back("reward"); });
    events.OnAdHiddenEvent.Subscribe([&](const std::string&, const auto&) { log.push_back("hidden"); });
    // The values are display failure, watched, reward after hidden, revenue and watch seconds. The
    // three shows take them in order and give reward then hidden, hidden then reward, and hidden
    // alone for the ad closed early.
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, false, 0.01, 0.0});
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, true, 0.01, 0.0});
    network.ScriptShow(MediationAdFormat::Rewarded, {false, false, false, 0.01, 0.0});
    for (int i = 0; i < 3; ++i) {
        network.LoadRewardedAd("unit");
        // The load has to be drained before the show, because the ad becomes ready only when its
        // notification runs.
        queue.Drain();
        network.ShowRewardedAd("unit", "p");
        queue.Drain();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "hidden", "hidden", "reward", "hidden"}));
}

// Keeps what the network hands over; the test plays the viewer.
class RecordingPresenter final : public Platform::IAdPresenter {
public:
    // A refusal returns before anything is stored, so the lists hold accepted shows only. An
    // accepted callback is kept for the test to call as the viewer.
    bool ShowFullScreen(const Platform::PresentedAd& ad, Closed onClosed) override
    {
        if (!accepts) {
            return false;
        }
        shown.push_back(ad);
        closed = std::move(onClosed);
        return true;
    }
    void SetBannerVisible(std::string_view adUnitId, bool visible) override
    {
        banners.push_back(std::string(adUnitId) + (visible ? " on" : " off"));
    }

    bool accepts = true;
    std::vector<Platform::PresentedAd> shown;
    Closed closed;
    std::vector<std::string> banners;
};

TEST(SimulatedAdNetworkTest, WithAPresenterTheViewerEndsTheShowAndDecidesTheReward)
{
    struct Case {
        const char* name;
        bool rewardAfterHidden;
        bool watched;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The script says "closed early"; the viewer's close decides.
        {"watched", false, true, {"revenue", "reward", "hidden"}},
        {"reward after the close", true, true, {"revenue", "hidden", "reward"}},
        {"skipped", false, false, {"revenue", "hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::MainThreadQueue queue;
        SimulatedAdNetwork network(SimulatedAdNetwork::Options{}, queue);
        RecordingPresenter presenter;
        network.SetPresenter(&presenter);
        std::vector<std::string> log;
        auto& events = network.Events(MediationAdFormat::Rewarded);
        events.OnAdRevenuePaidEvent.Subscribe(
            [&](const std::string&, const auto&) { log.push_back("revenue"); });
        events.OnAdReceivedRewardEvent.Subscribe(
            [&](const std::string&, const auto&, const auto&) { log.push_back("reward"); });
        events.OnAdHiddenEvent.Subscribe([&](const std::string&, const auto&) { log.push_back("hidden"); });
        // The script says the ad was not watched in all three cases, so a reward in the log can
        // only come from the value passed to the close callback.
        network.ScriptShow(MediationAdFormat::Rewarded, {false, false, c.rewardAfterHidden, 0.01, 4.0});
        network.LoadRewardedAd("unit");
        queue.Drain();
        network.ShowRewardedAd("unit", "p");
        // This is far past the 4 seconds of watch time, yet only the revenue arrives: with a
        // presenter no close is scheduled, and the watch time is just passed on.
        network.Update(100.0);
        queue.Drain();
        EXPECT_EQ(log, std::vector<std::string>{"revenue"}) << "the show ended without the viewer";
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].placement, "p");
        EXPECT_EQ(presenter.shown[0].watchSeconds, 4.0);
        presenter.closed(c.watched);
        EXPECT_EQ(log.size(), 1u) << "raised inside the close";
        queue.Drain();
        EXPECT_EQ(log, c.expected);
    }
}

TEST(SimulatedAdNetworkTest, APresenterThatRefusesFailsTheDisplayAndALateCloseReachesNoDeadNetwork)
{
    eng::MainThreadQueue queue;
    RecordingPresenter presenter;
    auto network = std::make_unique<SimulatedAdNetwork>(SimulatedAdNetwork::Options{}, queue);
    // The banner is shown before there is a presenter, so the "banner on" expected below comes
    // from SetPresenter passing on the visible banner. Its revenue goes to the banner events and
    // does not touch the interstitial counter.
    network->CreateBanner("banner");
    network->ShowBanner("banner");
    network->SetPresenter(&presenter);
    network->HideBanner("banner");
    EXPECT_EQ(presenter.banners, (std::vector<std::string>{"banner on", "banner off"}));

    int failed = 0;
    int revenue = 0;
    auto& events = network->Events(MediationAdFormat::Interstitial);
    events.OnAdDisplayFailedEvent.Subscribe([&](const std::string&, const auto&, const auto&) { ++failed; });
    events.OnAdRevenuePaidEvent.Subscribe([&](const std::string&, const auto&) { ++revenue; });
    presenter.accepts = false;
    network->LoadInterstitial("inter");
    queue.Drain();
    network->ShowInterstitial("inter", "p");
    queue.Drain();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(revenue, 0);

    presenter.accepts = true;
    // The refused show used up the first ad, so a second load is needed before the presenter can
    // accept one.
    network->LoadInterstitial("inter");
    queue.Drain();
    network->ShowInterstitial("inter", "p");
    ASSERT_TRUE(presenter.closed);
    // The presenter still holds the close callback when the network goes. Calling it then must
    // post nothing, so the drain finds a single entry: the revenue notification, which is counted
    // although its own check stops it from being raised.
    network.reset();
    presenter.closed(true);
    EXPECT_EQ(queue.Drain(), 1u) << "only the revenue posted before the network went";
}

}  // namespace
