#include "platform/ads/SimulatedAdNetwork.h"

#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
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
        options.fillRate = 0.5;
        options.seed = seed;
        SimulatedAdNetwork network(options, queue);
        std::vector<std::string> log;
        auto& events = network.Events(MediationAdFormat::Rewarded);
        events.OnAdLoadedEvent.Subscribe([&](const std::string&, const auto&) { log.push_back("loaded"); });
        events.OnAdLoadFailedEvent.Subscribe(
            [&](const std::string&, const auto&) { log.push_back("no fill"); });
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
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, false, 0.01, 0.0});
    network.ScriptShow(MediationAdFormat::Rewarded, {false, true, true, 0.01, 0.0});
    network.ScriptShow(MediationAdFormat::Rewarded, {false, false, false, 0.01, 0.0});
    for (int i = 0; i < 3; ++i) {
        network.LoadRewardedAd("unit");
        queue.Drain();
        network.ShowRewardedAd("unit", "p");
        queue.Drain();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "hidden", "hidden", "reward", "hidden"}));
}

}  // namespace
