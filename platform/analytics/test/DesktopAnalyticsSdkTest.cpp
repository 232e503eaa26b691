/*
 * Tests the desktop analytics SDK against a real outbox in a temporary folder. Each test builds
 * its SDK objects over the fixture's outbox, then checks either the JSON lines on disk or the
 * callbacks that arrive from other threads. Promises with a ten-second limit turn a missing
 * callback into a failure instead of a hang.
 */
#include "platform/analytics/DesktopAnalyticsSdk.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace Platform;

class DesktopAnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        m_outbox = JsonLinesOutbox::Open(m_dir.Path());
        ASSERT_TRUE(m_outbox);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    pbtest::TempDir m_dir;
    // Declared after m_dir, so it is destroyed first and the outbox is gone before its folder is.
    std::unique_ptr<JsonLinesOutbox> m_outbox;
};

TEST_F(DesktopAnalyticsSdkTest, EventsKeepParameterOrderAndKindAndCrashCallsGoToTheirOwnLog)
{
    DesktopAnalyticsSdk sdk(*m_outbox, {});
    const AnalyticsParameter parameters[] = {AnalyticsParameter::Text("level_id", "L1"),
                                             AnalyticsParameter::Integer("level_num", 3),
                                             AnalyticsParameter::Double("game_time", 2.5)};
    sdk.LogEvent("level_complete", parameters);
    sdk.RecordException("std::runtime_error", "bad", "");
    // Appended lines may still be pending; flushing first makes the files complete before they are
    // read.
    m_outbox->Flush();

    const auto events = JsonLinesOutbox::ReadLines(m_dir / "analytics_service.jsonl");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_complete");
    // Each parameter is a [key, kind, value] triple in an array, which keeps the call's order
    // where a JSON object would sort the keys. The kinds here are s, i and d, so 3 and 2.5 stay
    // distinguishable as integer and double.
    EXPECT_EQ(events[0]["params"].dump(),
              "[[\"level_id\",\"s\",\"L1\"],[\"level_num\",\"i\",3],[\"game_time\",\"d\",2.5]]");
    const auto crashes = JsonLinesOutbox::ReadLines(m_dir / "crash.jsonl");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["kind"], "nonfatal");
    EXPECT_TRUE(DesktopAnalyticsSdk::KeptEventNames().contains("ad_revenue"));
}

TEST_F(DesktopAnalyticsSdkTest, AKeptEventIsAnnouncedOnceSyncedAndFoundByALaterRun)
{
    {
        DesktopAnalyticsSdk sdk(*m_outbox, {});
        EXPECT_FALSE(sdk.HasDurableEvent("first_game_start"));
        std::promise<void> before;
        // Registered before the event is logged, so this covers the waiting path; the later
        // registration covers the immediate one.
        sdk.WhenEventDurable("first_game_start", [&] { before.set_value(); });
        sdk.LogEvent("first_game_start", {});
        sdk.LogEvent("level_complete", {});
        ASSERT_EQ(before.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Asked after it is kept: answered at once.
        bool after = false;
        sdk.WhenEventDurable("first_game_start", [&] { after = true; });
        EXPECT_TRUE(after);
    }
    m_outbox->Close();
    // Reopening the same folder stands in for the next start of the program: the new SDK object
    // can know the events only from what the first run left on disk.
    m_outbox = JsonLinesOutbox::Open(m_dir.Path());
    ASSERT_TRUE(m_outbox);
    const DesktopAnalyticsSdk later(*m_outbox, {});
    EXPECT_TRUE(later.HasDurableEvent("first_game_start"));
    EXPECT_TRUE(later.HasDurableEvent("level_complete"));
    EXPECT_FALSE(later.HasDurableEvent("game_start"));
}

TEST_F(DesktopAnalyticsSdkTest, TheDependencyCheckCompletesOnItsOwnThreadOrNever)
{
    DesktopAnalyticsSdk delayed(
        *m_outbox, {DesktopAnalyticsSdk::Readiness::Delayed, std::chrono::milliseconds(20), true});
    std::promise<std::thread::id> checked;
    delayed.CheckDependencies([&](DependencyStatus status) {
        EXPECT_EQ(status, DependencyStatus::Available);
        // The callback's thread id is handed over through the promise, so the comparison with the
        // test's own thread happens after the callback has delivered it.
        checked.set_value(std::this_thread::get_id());
    });
    auto result = checked.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(result.get(), std::this_thread::get_id());

    bool called = false;
    {
        // The inner scope destroys the SDK before the flag is read, so the check also covers a
        // callback made during destruction.
        DesktopAnalyticsSdk never(*m_outbox, {DesktopAnalyticsSdk::Readiness::Never, {}, true});
        never.CheckDependencies([&](DependencyStatus) { called = true; });
    }
    EXPECT_FALSE(called);
}

}  // namespace
