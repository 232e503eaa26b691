/*
 * Checks the stored log of ad impressions and the milestone events worked out from it. The tests
 * follow one impression from SaveNewImpression to the sent events and the JSON file, reload that
 * file as a restart would, feed in out-of-range and unparsable files, and block saving. The
 * service keeps static state, so the fixture gives each test its own folder and a hand-set clock
 * and calls Reset before and after.
 */
#include "game/analytics/ImpressionLogService.h"

#include "GameSideTestRig.h"
#include "TempDir.h"

#include "eng/app/AppPaths.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"

#include <fstream>

namespace {

using Game::Analytics::Impression;
using Game::Analytics::ImpressionLog;
using Game::Analytics::ImpressionLogService;

class ImpressionLogServiceTest : public analyticstest::GameSideTest {
protected:
    void SetUp() override
    {
        GameSideTest::SetUp();
        eng::AppPaths::SetPersistentDataPath(m_dir.Path());
        eng::Clock::SetCurrent(&m_clock);
        // Init stamps the first start from this clock, which is where the firstStartTimestamp of
        // 1000 in the tests comes from.
        m_clock.Set(eng::FromUnixSeconds(1000));
        ImpressionLogService::Reset();
    }
    void TearDown() override
    {
        // Undone in reverse order, with the base fixture last. The clock pointer must be cleared
        // here because m_clock is destroyed with the fixture.
        ImpressionLogService::Reset();
        eng::Clock::SetCurrent(nullptr);
        eng::AppPaths::SetPersistentDataPath({});
        GameSideTest::TearDown();
    }

    pbtest::TempDir m_dir;
    eng::ManualClock m_clock;
};

TEST_F(ImpressionLogServiceTest, ARewardedImpressionOnTheFirstDaySendsItsMilestoneOnce)
{
    ImpressionLogService::Init();
    ImpressionLogService::SaveNewImpression(Impression::Type::Rewarded, 1010, 0.02f);
    // The order is part of the check: this impression's earnings, then the milestone it reached,
    // then the running total. One rewarded impression is enough for imp_d1_2.
    EXPECT_EQ(m_test.orlenta.Calls(),
              (std::vector<std::string>{"SendEvent ads_earnings 0.02 USD", "SendEvent imp_d1_2 ",
                                        "SendEvent ads_total_earnings 0.02 USD"}));
    EXPECT_EQ(AnalyticsEvents()[0], "ads_earnings: value=d:0.02, currency=s:USD");
    // The milestone is saved under registeredEvents next to the impression; that entry is what
    // keeps it from being sent again after a reload.
    EXPECT_EQ(*eng::ReadFile(ImpressionLogService::GetDataFilePath()),
              "{\"firstStartTimestamp\":1000,\"impressions\":[{\"type\":1,\"timestamp\":1010,\"cpm\":0.02}],"
              "\"registeredEvents\":[\"imp_d1_2\"]}");

    // After a restart the registered milestone is not sent again; a free
    // impression sends no earnings.
    Clear();
    // Reset followed by Init stands for a restart: memory is dropped and the log comes back from
    // the file, so the total is still 0.02 after a free impression.
    ImpressionLogService::Reset();
    ImpressionLogService::Init();
    ImpressionLogService::SaveNewImpression(Impression::Type::Interstitial, 1020, 0.0f);
    EXPECT_EQ(m_test.orlenta.Calls(), (std::vector<std::string>{"SendEvent ads_total_earnings 0.02 USD"}));

    // Past the tracking window only the earnings are sent.
    Clear();
    // Seven full days after the first start, 1000 + 604800 = 605800. This impression is not added
    // to the log either, which therefore stays at 2 entries.
    m_clock.Set(eng::FromUnixSeconds(1000 + 7 * 86400));
    ImpressionLogService::SaveNewImpression(Impression::Type::Rewarded, 1000 + 7 * 86400, 0.5f);
    EXPECT_EQ(m_test.orlenta.Calls(), (std::vector<std::string>{"SendEvent ads_earnings 0.50 USD"}));
    EXPECT_EQ(ImpressionLogService::CurrentLog().impressions.size(), 2u);
}

TEST_F(ImpressionLogServiceTest, ACraftedFileIsHeldToItsBoundsAndComputedWithoutEnumerating)
{
    // Each entry breaks one bound. A cpm of 1e9 is cut to kMaxCpm and the negative ones become 0,
    // while type 7 and the timestamp 99999999999 cause their entries to be dropped. So index 2
    // below is the entry with cpm -3, and index 3 is the first of the filler added next.
    std::string text =
        "{\"firstStartTimestamp\":1000,\"impressions\":[{\"type\":1,\"timestamp\":1001,\"cpm\":1e9},"
        "{\"type\":0,\"timestamp\":1002,\"cpm\":-1e308},{\"type\":7,\"timestamp\":1003,\"cpm\":1},"
        "{\"type\":0,\"timestamp\":99999999999,\"cpm\":1},{\"type\":0,\"timestamp\":1004,\"cpm\":-3}";
    for (int i = 0; i < 20000; ++i) {
        text += ",{\"type\":1,\"timestamp\":1005,\"cpm\":0.5}";
    }
    text += "],\"registeredEvents\":[";
    for (int i = 0; i < 2000; ++i) {
        text += (i == 0 ? "\"e" : ",\"e") + std::to_string(i) + "\"";
    }
    text += "]}";
    ASSERT_TRUE(eng::WriteFileAtomically(ImpressionLogService::GetDataFilePath(), text));

    // Values out of bounds do not fail the load; they are corrected or dropped and the rest is
    // used.
    ASSERT_TRUE(ImpressionLogService::LoadImpressionLog());
    const ImpressionLog log = ImpressionLogService::CurrentLog();
    ASSERT_EQ(log.impressions.size(), ImpressionLog::kMaxImpressions);
    EXPECT_EQ(log.impressions[0].cpm, ImpressionLog::kMaxCpm);
    EXPECT_EQ(log.impressions[1].cpm, 0.0f);
    EXPECT_EQ(log.impressions[2].cpm, 0.0f);
    EXPECT_EQ(log.impressions[3].cpm, 0.5f);
    EXPECT_EQ(log.registeredEvents.size(), ImpressionLog::kMaxRegisteredEvents);
    EXPECT_TRUE(m_log.Contains("malformed impressions dropped"));

    // The far-future timestamp must not make the milestones walk day by day;
    // a walk would run into the test's time-out rather than fail here.
    const std::vector<std::string> names = ImpressionLogService::GetCurrentEvents();
    // The default milestones reached on day 1, in candidate order; none of day 2 or later.
    EXPECT_EQ(names, (std::vector<std::string>{"imp_d1_2", "imp_d1_5", "imp_d1_10", "imp_d1_20",
                                               "imp_total_25", "imp_d1_30", "imp_total_50", "imp_total_75",
                                               "imp_total_100", "ltv_d1_15", "ltv_total_25", "ltv_total_50",
                                               "ltv_total_100", "ltv_total_150"}));
}

TEST_F(ImpressionLogServiceTest, AnUnreadableFileIsSetAsideAndAFailedSaveKeepsTheImpression)
{
    // Init puts a good log in memory first, so the failed loads below have something they must
    // leave untouched.
    ImpressionLogService::Init();
    // JSON has no NaN, and a number beyond a double does not parse either.
    for (const char* text : {"{\"impressions\":[{\"type\":0,\"timestamp\":1,\"cpm\":NaN}]}",
                             "{\"impressions\":[{\"type\":0,\"timestamp\":1,\"cpm\":1e999}]}", ""}) {
        // The file is written anew for each text because a failed load sets it aside.
        ASSERT_TRUE(eng::WriteFileAtomically(ImpressionLogService::GetDataFilePath(), text));
        EXPECT_FALSE(ImpressionLogService::LoadImpressionLog());
    }
    EXPECT_EQ(ImpressionLogService::CurrentLog().firstStartTimestamp, 1000);
    std::filesystem::path bad = ImpressionLogService::GetDataFilePath();
    bad += ".bad";
    EXPECT_TRUE(std::filesystem::exists(bad));

    // A data folder that cannot be written: the log in memory stays the truth.
    const std::filesystem::path blocked = m_dir / "blocked";
    // A regular file stands where the data folder should be, so nothing can be created beneath it
    // and the save fails.
    std::ofstream(blocked) << "x";
    eng::AppPaths::SetPersistentDataPath(blocked);
    ImpressionLogService::SaveNewImpression(Impression::Type::Rewarded, 1010, 0.0f);
    EXPECT_EQ(ImpressionLogService::CurrentLog().impressions.size(), 1u);
    // The milestone is registered in memory as well, so it does not depend on the save having
    // worked.
    EXPECT_EQ(ImpressionLogService::CurrentLog().registeredEvents, (std::vector<std::string>{"imp_d1_2"}));
}

}  // namespace
