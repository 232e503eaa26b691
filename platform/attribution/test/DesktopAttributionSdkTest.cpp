/*
 * Runs the desktop attribution SDK against a real outbox in a temporary folder. One test follows
 * two starts, a scripted delivery, an event and a second instance on the same outbox, then reads
 * the log file. The other feeds LoadOptions a broken script and a valid one.
 */
#include "platform/attribution/DesktopAttributionSdk.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace Platform;

class DesktopAttributionSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        m_outbox = JsonLinesOutbox::Open(m_dir.Path());
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // m_outbox.
        ASSERT_TRUE(m_outbox);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // Declared before the outbox and therefore destroyed after it, so the folder outlives its
    // user.
    pbtest::TempDir m_dir;
    std::unique_ptr<JsonLinesOutbox> m_outbox;
};

TEST_F(DesktopAttributionSdkTest,
       ASecondStartKeepsTheFirstCallbackAndTheScriptedAttributionArrivesOnItsThread)
{
    DesktopAttributionSdk::Options options;
    options.scriptedAttribution = AttributionRecord{"net", "camp", "", "", "tt", "", "", std::nullopt, ""};
    options.delay = std::chrono::milliseconds(10);
    std::string adid;
    // Lives outside the inner scope because the event's callback may run after the first SDK is
    // destroyed.
    std::promise<void> kept;
    {
        DesktopAttributionSdk sdk(*m_outbox, options);
        EXPECT_EQ(sdk.GetAdid(), "");
        std::promise<std::string> delivered;
        AttributionConfig first{
            "secret-token", AttributionEnvironment::Production,
            [&](const AttributionRecord& record) { delivered.set_value(record.network); }};
        sdk.Start(first);
        // Had this null callback replaced the first one, the promise would never be set and the
        // wait below would time out.
        sdk.Start(AttributionConfig{"secret-token", AttributionEnvironment::Production, nullptr});
        auto result = delivered.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(result.get(), "net");
        EXPECT_TRUE(sdk.IsEnabled());
        adid = sdk.GetAdid();
        EXPECT_EQ(adid.size(), 36u);
        sdk.TrackEvent("abc123", 1.5, "EUR", [&kept] { kept.set_value(); });
    }
    // Same outbox folder but no script: the id must carry over, the attribution must not.
    DesktopAttributionSdk again(*m_outbox, {});
    again.Start(AttributionConfig{});
    EXPECT_EQ(again.GetAdid(), adid);
    EXPECT_FALSE(again.GetAttribution().has_value());
    // Start lines are appended as Buffered, so they are flushed before the file is read.
    m_outbox->Flush();
    const std::string log = eng::ReadFile(m_dir / "attribution.jsonl").value_or("");
    // Both starts passed this token, so finding it would mean that Start had written it out.
    EXPECT_EQ(log.find("secret-token"), std::string::npos);
    EXPECT_NE(log.find("\"token\":\"abc123\""), std::string::npos);
    // The event is reported kept once its line is synced.
    EXPECT_EQ(kept.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(DesktopAttributionSdkTest, AMalformedScriptLeavesTheInstallOrganic)
{
    ASSERT_TRUE(eng::WriteFileAtomically(m_dir / "script.json", "{not json"));
    EXPECT_FALSE(DesktopAttributionSdk::LoadOptions(m_dir / "script.json").scriptedAttribution);
    // Overwrites the broken script; members left out, such as "campaign", do not make it invalid.
    ASSERT_TRUE(eng::WriteFileAtomically(m_dir / "script.json", "{\"network\":\"n\",\"delayMs\":5}"));
    const auto options = DesktopAttributionSdk::LoadOptions(m_dir / "script.json");
    ASSERT_TRUE(options.scriptedAttribution);
    EXPECT_EQ(options.scriptedAttribution->network, "n");
    EXPECT_EQ(options.delay, std::chrono::milliseconds(5));
}

}  // namespace
