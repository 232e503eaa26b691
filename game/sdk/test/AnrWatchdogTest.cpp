/*
 * Exercises the ANR watchdog wrapper and the mapping from campaign names to campaign types. The
 * fixture installs one set of hooks, made of a plugin, a crash recorder, a main-thread queue and
 * an error callback, and the tests then read what reached them. One test scripts a fake plugin's
 * answers; another runs the desktop plugin against the real clock. The campaign test needs no
 * fixture and feeds its service a recorded attribution.
 */
#include "game/sdk/AnrWatchdog.h"
#include "game/sdk/UAService.h"

#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/watchdog/DesktopAnrWatchdog.h"
#include "platform/watchdog/FakeAnrWatchdog.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Services::AnrWatchdog;

class AnrWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override
    {
        // The hooks point at this fixture's members and hold a callback that captures this, so
        // they are cleared before those members are destroyed.
        AnrWatchdog::SetHooks({});
        eng::Log::SetStderrEnabled(true);
    }
    void Install(Platform::IAnrWatchdogPlugin* plugin)
    {
        AnrWatchdog::SetHooks(
            {plugin, &crash, &queue, [this](std::string_view message, std::string_view cause) {
                 errors.emplace_back(message, cause);
             }});
    }

    Platform::RecordingAnalyticsSdk crash;
    eng::MainThreadQueue queue;
    std::vector<std::pair<std::string, std::string>> errors;
};

TEST_F(AnrWatchdogTest, AnswersAndFailuresOfThePlugin)
{
    struct Case {
        Platform::FakeAnrWatchdog::Answer answer;
        std::vector<std::pair<std::string, std::string>> errors;
    };
    const std::vector<Case> cases = {
        {Platform::FakeAnrWatchdog::Answer::False, {}},
        {Platform::FakeAnrWatchdog::Answer::True, {{"ANR Detected", "ANR"}}},
        {Platform::FakeAnrWatchdog::Answer::Throw,
         {{"ANR Watchdog initialization failure", "watchdog plugin not available"}}},
    };
    for (const Case& c : cases) {
        Platform::FakeAnrWatchdog plugin;
        plugin.answer = c.answer;
        errors.clear();
        crash.Clear();
        Install(&plugin);
        // Shown with one decimal, 7.26 becomes 7.3, which is the crash key value expected below.
        eng::Time::realtimeSinceStartup = 7.26;
        // A new capture for each case keeps a line logged by an earlier case from satisfying the
        // check.
        eng::LogCapture log;
        AnrWatchdog::Initialize(9999);
        EXPECT_EQ(plugin.initializedWith, std::vector<int>{9999});
        EXPECT_EQ(errors, c.errors);
        // Just the throw counts as a failed start. With True an ANR is reported, yet the timeout
        // is still logged and the key still set.
        const bool started = c.answer != Platform::FakeAnrWatchdog::Answer::Throw;
        EXPECT_EQ(log.Contains("ANR Watchdog initialized with timeout [9999]"), started);
        using Keys = std::vector<std::pair<std::string, std::string>>;
        const Keys expectedKeys = started ? Keys{{"ANR Watchdog", "7.3"}} : Keys{};
        EXPECT_EQ(crash.CrashCustomKeys(), expectedKeys);
    }
    // The clock is a global, so it is put back for the tests that run after this one.
    eng::Time::realtimeSinceStartup = 0.0;

    errors.clear();
    // A null plugin ends in the same error callback as a throwing one; the cause text is left open
    // here.
    Install(nullptr);
    AnrWatchdog::Initialize(9999);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "ANR Watchdog initialization failure");
}

TEST_F(AnrWatchdogTest, AStalledMainLoopIsReportedOnTheMainThreadWhenItRunsAgain)
{
    Platform::DesktopAnrWatchdog plugin;
    Install(&plugin);
    AnrWatchdog::Initialize(40);
    // The main loop stops beating: the watchdog thread posts a report (the
    // bound is generous for a loaded machine; the report comes after ~50 ms).
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Pending is polled instead of draining, because a drain would run the report and spoil the
    // check that errors is still empty.
    while (queue.Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(errors.empty()) << "reports wait for the main thread";
    // This thread plays the main thread: the report reaches the error callback while Drain runs
    // it.
    queue.Drain();
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, std::string>>{{"ANR Detected", "ANR"}}));
}

TEST(UAServiceTest, CampaignNamesGiveTheirTypes)
{
    using Services::CampaignType;
    // When a name carries two tags, as in a_ad_roas_b_iap_, AD_ROAS wins over IAP. A tag needs its
    // leading underscore, so cpi_start stays Unknown.
    const std::vector<std::pair<std::string, CampaignType>> cases = {
        {"", CampaignType::Organic},
        {"summer_cpi_us", CampaignType::CPI_CPM},
        {"x_cpm_y", CampaignType::CPI_CPM},
        {"a_BLD_ROAS_b", CampaignType::BLENDED},
        {"a_AD_ROAS_b", CampaignType::AD_ROAS},
        {"a_ad_roas_b_iap_", CampaignType::AD_ROAS},
        {"q_iap_", CampaignType::IAP},
        {"q_cpe_w", CampaignType::CPA_CPE},
        {"cpi_start", CampaignType::Unknown},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(Services::UAService::FromCampaignName(name), type) << name;
    }
    Platform::RecordingAttributionSdk sdk;
    // Before a record is delivered the answer is Organic, the same as with no SDK at all.
    EXPECT_EQ(Services::UAService(&sdk).GetCampaignType(), CampaignType::Organic);
    Platform::AttributionRecord record;
    record.campaign = "spring_cpa_de";
    sdk.DeliverAttribution(record);
    EXPECT_EQ(Services::UAService(&sdk).GetCampaignType(), CampaignType::CPA_CPE);
    EXPECT_EQ(Services::UAService(nullptr).GetCampaignType(), CampaignType::Organic);
}

}  // namespace
