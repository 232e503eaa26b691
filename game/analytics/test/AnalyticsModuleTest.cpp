/*
 * Checks the static reporting functions of AnalyticsModule, which combine a player profile with
 * the game facts of the fake platform and send the result to the backend, the analytics SDK or
 * both. The tests set facts and profile, call one report and read back the recorded texts. Two
 * tests go through the subscription instead, where a profile change or a layout switch triggers
 * the report. That subscription is static, so it has to be removed after each test.
 */
#include "game/analytics/AnalyticsModule.h"

#include "game/core/LayoutEvents.h"
#include "game/core/PlayerData.h"

#include "GameSideTestRig.h"

#include <cmath>

namespace {

using Game::Analytics::AnalyticsModule;
using Game::Analytics::LevelType;

// Gives each test a fresh profile whose level agrees with the fake facts, since reports can draw
// on either source.
class AnalyticsModuleTest : public analyticstest::GameSideTest {
protected:
    void SetUp() override
    {
        GameSideTest::SetUp();
        m_profile = std::make_unique<Game::Data::PlayerData>();
        m_profile->SetUserLevel(4);
        // Two normal attempts against one challenge attempt let the expected values 2 and 1 show
        // which counter a report has read.
        m_profile->IncreaseLastLevelAttempts();
        m_profile->IncreaseLastLevelAttempts();
        m_profile->IncreaseLastChallengeLevelAttempts();
        m_test.facts.userLevel = 4;
        m_test.facts.completeCounter = 9;
        // Drops whatever the setup itself recorded, so that tests can count from zero.
        Clear();
    }
    void TearDown() override
    {
        // Runs while the fakes still exist, and also after tests that never subscribed, so
        // unsubscribing must tolerate having nothing to remove.
        AnalyticsModule::UnsubscribeFromProfileReports();
        GameSideTest::TearDown();
    }

    std::unique_ptr<Game::Data::PlayerData> m_profile;
};

TEST_F(AnalyticsModuleTest, LevelReportsByLevelKind)
{
    // The report is a plain function pointer because the module functions are static. The
    // parameters text is searched for within the described event, so it need not list them all.
    struct Case {
        LevelType type;
        void (*report)(const Game::Data::PlayerData&);
        std::string event;
        std::string parameters;
    };
    // The same function yields a different event name per level type. The attempt number follows
    // the type too: 2 from the normal counter, 1 from the challenge counter and -1 for a bonus
    // level. The balls_count of 9 is the completeCounter set in SetUp.
    const std::vector<Case> cases = {
        {LevelType::Normal, AnalyticsModule::LogLevelStarted, "level_start", "attempt=i:2"},
        {LevelType::Normal, AnalyticsModule::LogLevelFailed, "level_fail", "attempt=i:2, balls_count=i:9"},
        {LevelType::Normal, AnalyticsModule::LogLevelRestarted, "level_restart", "attempt=i:2"},
        {LevelType::Riddle, AnalyticsModule::LogLevelStarted, "riddle_level_start", "level_type=s:Riddle"},
        {LevelType::DailyChallenge, AnalyticsModule::LogLevelFailed, "challenge_level_fail", "attempt=i:1"},
        {LevelType::Bonus, AnalyticsModule::LogLevelCompleted, "bonus_level_complete", "attempt=i:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Clear();
        m_test.facts.levelType = c.type;
        c.report(*m_profile);
        const auto events = m_test.analytics.Events();
        // Exactly one event per report; the assert also protects the indexing below.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, c.event);
        const std::string described = analyticstest::Describe(events[0].parameters);
        EXPECT_NE(described.find(c.parameters), std::string::npos) << described;
        // Reported level numbers are one above the stored user level, so level 4 appears as 5 for
        // every kind in the table.
        EXPECT_NE(described.find("level_num=i:5"), std::string::npos) << described;
    }
}

TEST_F(AnalyticsModuleTest, NormalCompletionAddsTheProgressMilestones)
{
    // Level 29 is reported as 30, which is divisible by 10 and 30 but not by 20, hence two
    // milestones after level_complete.
    m_profile->SetUserLevel(29);
    m_test.facts.userLevel = 29;
    Clear();
    AnalyticsModule::LogLevelCompleted(*m_profile);
    EXPECT_EQ(m_test.analytics.EventNames(),
              (std::vector<std::string>{"level_complete", "levels_complete_10", "levels_complete_30"}));
    EXPECT_EQ(Parameter(0, "balls_count"), "balls_count=i:9");

    Clear();
    // Here the number is taken as given. 60 meets all three milestones, 15 meets none, and 0 must
    // send nothing although it divides evenly by each step.
    AnalyticsModule::SendLevelCompleteProgressEvents(60);
    AnalyticsModule::SendLevelCompleteProgressEvents(15);
    AnalyticsModule::SendLevelCompleteProgressEvents(0);
    EXPECT_EQ(m_test.analytics.EventNames(),
              (std::vector<std::string>{"levels_complete_10", "levels_complete_20", "levels_complete_30"}));
}

TEST_F(AnalyticsModuleTest, LevelReportsWithoutAMapModuleOrControllerAreLoggedNotSent)
{
    // Without a level type both calls below give up. The second half restores the type and removes
    // the counter, which stops the completion report before anything is sent. Three calls leave
    // three log lines.
    m_test.facts.levelType = std::nullopt;
    AnalyticsModule::LogLevelStarted(*m_profile);
    AnalyticsModule::TrackLevelToHomeTransition();
    m_test.facts.levelType = LevelType::Normal;
    m_test.facts.completeCounter = std::nullopt;
    AnalyticsModule::LogLevelCompleted(*m_profile);
    EXPECT_TRUE(m_test.analytics.Events().empty());
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    EXPECT_EQ(m_log.Count("nothing reported"), 3u);
}

TEST_F(AnalyticsModuleTest, CurrencyReportsGoToTheBackendThenAsAnEvent)
{
    // 2^24 + 1 is the first whole number single precision cannot hold. The backend reports
    // therefore show 16777216, while ToLegacyCoins keeps 16777217.
    m_test.facts.softCurrency = std::pow(2.0, 24) + 1;
    m_test.facts.hardCurrency = 40;
    AnalyticsModule::TrackSoftIncome(std::pow(2.0, 24) + 1, Game::Analytics::SoftIncomeType::DAILY_BONUS);
    AnalyticsModule::TrackSoftOutcome(100, "BALL", "");
    AnalyticsModule::TrackHardOutcome(5, "LEVEL_SHOP", "shop_item");
    // The zeros expected for this call show that it does not use the currency amounts set in the
    // facts above.
    AnalyticsModule::TrackCurrencyAmount(*m_profile, "gamestart", "");

    std::vector<std::string> reports;
    for (const std::string& call : m_test.orlenta.Calls()) {
        // Leaves out the calls that name a currency-moved event, so the list holds the direct
        // reports in their order.
        if (call.find("_currency_moved") == std::string::npos) {
            reports.push_back(call);
        }
    }
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "SoftIncome 16777216 16777216 DAILY_BONUS",
                           "SoftOutcome 100 16777216 ",
                           "HardOutcome 5 40 shop_item",
                           "SendEvent currency 0;0;gamestart;",
                       }));
    const auto events = m_test.analytics.Events();
    // Four calls but three events: the currency amount report goes to the backend without an
    // analytics event.
    ASSERT_EQ(events.size(), 3u);
    // Outcomes are positive on the backend and negative in the event. A detail is appended to the
    // source in brackets, and an empty one adds nothing.
    EXPECT_EQ(Parameter(1, "amount") + " " + Parameter(1, "currency_source"),
              "amount=i:-100 currency_source=s:BALL");
    EXPECT_EQ(Parameter(2, "amount") + " " + Parameter(2, "currency_source"),
              "amount=i:-5 currency_source=s:LEVEL_SHOP (shop_item)");
    EXPECT_EQ(AnalyticsModule::ToLegacyCoins(std::pow(2.0, 24) + 1), 16777217);
    // Out-of-range values clamp to the largest int and NaN becomes 0, since converting either
    // straight to int is undefined in C++.
    EXPECT_EQ(AnalyticsModule::ToReportedCoins(1e300), 2147483647);
    EXPECT_EQ(AnalyticsModule::ToReportedCoins(std::nan("")), 0);
}

TEST_F(AnalyticsModuleTest, ProfileReportsArriveThroughTheSubscription)
{
    AnalyticsModule::SubscribeToProfileReports();
    // Subscribing again must not add a second handler; otherwise the single currency change below
    // would give two events.
    AnalyticsModule::SubscribeToProfileReports();
    m_profile->AddHardCurrency(3, "gift");
    EXPECT_EQ(m_test.orlenta.Calls().front(), "HardIncome 3 0 gift");
    EXPECT_EQ(m_test.analytics.EventNames(), (std::vector<std::string>{"hard_currency_moved"}));

    // Before the SDK is up the report fails; the profile never sees it.
    m_test.lumeno.initialized = false;
    m_profile->AddHardCurrency(3, "gift");
    EXPECT_TRUE(m_log.Contains("Lumeno is not initialized"));
}

TEST_F(AnalyticsModuleTest, ScreenSwitchesArriveAsLayoutStateEvents)
{
    AnalyticsModule::SubscribeToProfileReports();
    // Layout switches come through the same subscription as the profile reports, and the flag
    // picks the event name.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", false);
    EXPECT_EQ(m_test.analytics.EventNames(),
              (std::vector<std::string>{"layout_activated", "layout_deactivated"}));
    EXPECT_EQ(m_test.orlenta.Calls(), (std::vector<std::string>{
                                          "SendEvent layout_activated {layout_id:\"SettingsLayout\"}",
                                          "SendEvent layout_deactivated {layout_id:\"SettingsLayout\"}",
                                      }));

    AnalyticsModule::UnsubscribeFromProfileReports();
    Clear();
    // The same switch as before now has to leave no trace, because the handler is gone.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    EXPECT_TRUE(m_test.analytics.EventNames().empty());
}

TEST_F(AnalyticsModuleTest, ChallengeRewardsAndLegacyEvents)
{
    // Repeated keys merge into one entry at the place of their first appearance. Numeric values
    // add up, 500 + 25 = 525, while text values are joined with a comma.
    AnalyticsModule::TrackChallengeReward(
        {{"Coins", "500"}, {"Hard", "10"}, {"Coins", "25"}, {"Ball", "red"}, {"Ball", "blue"}});
    // The rating becomes part of the event name; the value sent is 1.
    AnalyticsModule::TrackAppRate("5");
    AnalyticsModule::TrackGoToGameFromGreenhouse(0);
    AnalyticsModule::TrackGameplayPlant(*m_profile, "PLANT_PANSY_2");
    EXPECT_EQ(m_test.orlenta.Calls(),
              (std::vector<std::string>{
                  "SendEvent challenge_reward_get {\"Coins\":\"525\",\"Hard\":\"10\",\"Ball\":\"red,blue\"}",
                  "SendEvent app_reviews_5 1",
                  "SendEvent merge_scene_play 0",
                  "SendEvent gameplay_get_flower 0;0;PLANT_PANSY_2",
              }));
}

}  // namespace
