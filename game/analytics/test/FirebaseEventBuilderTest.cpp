/*
 * Drives FirebaseEventBuilder against the fake platform in m_test and compares what reached it
 * with what should have. The tests cover the cut of long text, the queue that holds events until
 * Firebase is marked ready, a send that fails midway, and the parameters added by chained calls.
 * Order matters in the queue tests: SetFirebaseReady sends nothing itself, and the next LogEvent
 * carries the held events out ahead of its own.
 */
#include "game/analytics/FirebaseEventBuilder.h"

#include "game/analytics/LevelStartEventExtender.h"

#include "AnalyticsTestPlatform.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Services::Analytics::FirebaseEventBuilder;

class FirebaseEventBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    static void Log(const std::string& name) { FirebaseEventBuilder::Handle(name).LogEvent(); }

    // gtest builds a new fixture for each test, so each one starts with its own fakes. The queue
    // tests count on starting with no recorded event and Firebase not yet ready.
    analyticstest::TestPlatform m_test;
};

TEST_F(FirebaseEventBuilderTest, TextIsCutToOneHundredUtf16UnitsBetweenWholeCharacters)
{
    const std::string a99(99, 'a');
    const std::string emoji = "\xF0\x9F\x98\x80";  // outside the basic plane: two units
    // Each of these characters is two bytes in UTF-8 but one UTF-16 unit, so the text is 200 bytes
    // and 100 units; a cut that counted bytes would halve it.
    std::string eAcute100;
    for (int i = 0; i < 100; ++i) {
        eAcute100 += "\xC3\xA9";
    }
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    // A pair is kept or dropped whole: 99 + 2 = 101 is over the limit and leaves 99 units, while
    // 98 + 2 = 100 fits.
    const Case cases[] = {
        {"exactly 100", std::string(100, 'a'), std::string(100, 'a')},
        {"101 loses its last", std::string(101, 'a'), std::string(100, 'a')},
        {"100 two-byte characters are 100 units", eAcute100, eAcute100},
        {"a two-byte character past the limit", eAcute100 + "\xC3\xA9", eAcute100},
        {"a pair that would end at 101 is left out", a99 + emoji, a99},
        {"a pair that ends at 100 stays", std::string(98, 'a') + emoji, std::string(98, 'a') + emoji},
        {"a stray byte counts one unit", a99 + "\xFF" + "b", a99 + "\xFF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirebaseEventBuilder::Truncate(std::string_view(c.text)), c.expected) << c.label;
    }
    // An absent text stays absent instead of turning into an empty one.
    EXPECT_EQ(FirebaseEventBuilder::Truncate(std::optional<std::string>()), std::nullopt);

    // AddParameter applies the same cut, so callers need not shorten text first.
    FirebaseEventBuilder builder("e");
    builder.AddParameter("p", a99 + emoji);
    EXPECT_EQ(std::get<0>(builder.Parameters()[0].value), a99);
}

TEST_F(FirebaseEventBuilderTest, EventsBeforeReadinessAreSentInOrderInFrontOfTheFirstAfter)
{
    Log("e1");
    Log("e2");
    Log("e3");
    EXPECT_TRUE(m_test.analytics.Events().empty());
    FirebaseEventBuilder::SetFirebaseReady();
    Log("e4");
    EXPECT_EQ(m_test.analytics.EventNames(), (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(m_test.platform.FirebaseQueue().QueuedCount(), 0u);
}

TEST_F(FirebaseEventBuilderTest, AFailedSendKeepsTheUnsentEventsWithoutRepeatingTheSentOnes)
{
    Log("e1");
    Log("e2");
    Log("e3");
    FirebaseEventBuilder::SetFirebaseReady();
    // The failure is armed before e4, whose LogEvent flushes the queue: e1 goes out, e2 throws,
    // and e2, e3 and e4 stay queued, hence 3.
    m_test.analytics.FailLogEventsNamed("e2");
    EXPECT_THROW(Log("e4"), std::runtime_error);
    EXPECT_EQ(m_test.analytics.EventNames(), (std::vector<std::string>{"e1"}));
    EXPECT_EQ(m_test.platform.FirebaseQueue().QueuedCount(), 3u);

    m_test.analytics.StopFailing();
    Log("e5");
    EXPECT_EQ(m_test.analytics.EventNames(), (std::vector<std::string>{"e1", "e2", "e3", "e4", "e5"}));
}

TEST_F(FirebaseEventBuilderTest, OperationsAddTheirParametersInOrder)
{
    m_test.facts.loadedLevel = "L1";
    const Game::Analytics::LevelStartEventExtender extender(2);
    FirebaseEventBuilder builder = FirebaseEventBuilder::Handle("e", &extender);
    // Repeated names are kept, not merged, so both OnLevel calls leave a game_type. The extender's
    // attempt comes first because Handle applies it before the chain runs, and an absent progress
    // adds nothing.
    builder.OnLevel()
        .WithProgress(std::nullopt)
        .OnLevel(4)
        .WithProgress(Services::Analytics::Models::LevelProgress{1.5f, 2});
    EXPECT_EQ(
        analyticstest::Describe(builder.Parameters()),
        "attempt=i:2, level_id=s:L1, game_type=s:main, game_type=s:main, level_num=i:4, duration_sec=d:1.5, "
        "move_count=i:2");

    // The id is set in both cases, but while attribution is disabled adjust_id is still present
    // with empty text.
    Services::Analytics::GameContext context("v1", "v0");
    m_test.attribution.SetAdid("id-1");
    FirebaseEventBuilder disabled("e");
    disabled.WithContext(context);
    m_test.attribution.SetEnabled(true);
    FirebaseEventBuilder enabled("e");
    enabled.WithContext(context);
    EXPECT_EQ(analyticstest::Describe({disabled.Parameters()[2], enabled.Parameters()[2]}),
              "adjust_id=s:, adjust_id=s:id-1");

    Services::Analytics::Models::MediationAdInfo noWaterfall;
    EXPECT_THROW(FirebaseEventBuilder("e").AdInfo(noWaterfall), std::runtime_error);
}

}  // namespace
