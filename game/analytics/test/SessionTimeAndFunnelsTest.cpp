/*
 * Checks session time, the first-session and first-level funnels, the attribution poll and the
 * level stage trigger, by the events that reach the fakes. Static functions are called directly
 * where that is enough; the component and the poll are run through frames and clock values set by
 * the test, so no test waits for real time. Progress such as SessionTime and FirstFunnel lives in
 * the settings store, which the base fixture empties. Tests that use the main world, the main
 * scheduler or the application events put them back at the end.
 */
#include "game/analytics/AttributionTracker.h"
#include "game/analytics/FirstLevelsFunnel.h"
#include "game/analytics/FirstSessionFunnel.h"
#include "game/analytics/PollexMigration.h"
#include "game/analytics/SessionTimeUpdater.h"

#include "game/core/LoaderController.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"

#include "GameSideTestRig.h"

#include "eng/app/AppEvents.h"
#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace {

using Game::Analytics::FirebaseEvents;
using Game::Analytics::FirstSessionFunnel;
using Game::Analytics::SessionTimeUpdater;

class SessionTimeAndFunnelsTest : public analyticstest::GameSideTest {
protected:
    // Payloads of the session_time events in sending order. The prefix is 23 characters long, so
    // "SendEvent session_time {seconds:20}" yields "{seconds:20}".
    std::vector<std::string> SessionTimes() const
    {
        std::vector<std::string> out;
        for (const std::string& call : m_test.orlenta.Calls()) {
            if (call.starts_with("SendEvent session_time ")) {
                out.push_back(call.substr(23));
            }
        }
        return out;
    }
};

TEST_F(SessionTimeAndFunnelsTest, SessionTimeCountsEverySecondAndReportsEachPeriodAndOnInOut)
{
    FirebaseEvents switches;
    // With the default period of 20, counting to 45 reports at 20 and 40. The in/out report then
    // sends the current total, 45, whatever the period.
    for (int i = 0; i < 45; ++i) {
        SessionTimeUpdater::CountSecond(switches);
    }
    SessionTimeUpdater::ReportApplicationInOut(switches);
    EXPECT_EQ(SessionTimes(), (std::vector<std::string>{"{seconds:20}", "{seconds:40}", "{seconds:45}"}));
    EXPECT_EQ(Parameter(0, "seconds"), "seconds=d:20");

    // The total lives across runs; text that does not parse counts from 0.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("SessionTime"), "45");
    eng::SettingsStore::Main().SetString("SessionTime", "12abc");
    EXPECT_EQ(SessionTimeUpdater::SessionTime(), 0u);

    Clear();
    FirebaseEvents noPeriod;
    // A period of 0 or below turns off the periodic reports but not the count: 40 seconds here and
    // one more with -1 make the 41 below.
    noPeriod.sessionTime = 0;
    noPeriod.applicationInOut = false;
    for (int i = 0; i < 40; ++i) {
        SessionTimeUpdater::CountSecond(noPeriod);
    }
    SessionTimeUpdater::ReportApplicationInOut(noPeriod);
    FirebaseEvents negative;
    negative.sessionTime = -1;
    SessionTimeUpdater::CountSecond(negative);
    EXPECT_TRUE(SessionTimes().empty());
    EXPECT_EQ(SessionTimeUpdater::SessionTime(), 41u);

    // The main switch stops the counting too, so the total stays at 41.
    FirebaseEvents off;
    off.enableSessionTimeEvent = false;
    SessionTimeUpdater::CountSecond(off);
    SessionTimeUpdater::ReportApplicationInOut(off);
    EXPECT_EQ(SessionTimeUpdater::SessionTime(), 41u);
    EXPECT_TRUE(SessionTimes().empty());
}

TEST_F(SessionTimeAndFunnelsTest, TheComponentCountsUnpausedRealSecondsAndReportsInOutUntilDestroyed)
{
    eng::AppEvents::ResetState();
    eng::Engine engine;
    eng::SceneObject& holder = engine.world().CreateObject("SessionTimeUpdater");
    holder.AddComponent<SessionTimeUpdater>();
    // 35 frames of 0.1 s follow the first one. Ending half a second past the third keeps rounding
    // in the sum of 0.1 steps from changing the count.
    engine.RunFrames(36, 0.1);  // three and a half real seconds after the first frame
    EXPECT_EQ(SessionTimeUpdater::SessionTime(), 3u);

    // Minimised: one report on the way out and one on the way back, no seconds counted between.
    eng::AppEvents::NotifyPause(true);
    // These 5 seconds would raise the total to 8 if the pause were ignored.
    engine.RunFrames(50, 0.1);
    eng::AppEvents::NotifyPause(false);
    EXPECT_EQ(SessionTimeUpdater::SessionTime(), 3u);
    // Quitting sends the third report, after those for leaving and for coming back.
    eng::AppEvents::NotifyQuit();
    EXPECT_EQ(SessionTimes(), (std::vector<std::string>{"{seconds:3}", "{seconds:3}", "{seconds:3}"}));

    // The component's reaction to pause and quit must end with it; the same notifications now send
    // nothing.
    engine.world().DestroyImmediate(&holder);
    Clear();
    eng::AppEvents::ResetState();
    eng::AppEvents::NotifyPause(true);
    eng::AppEvents::NotifyQuit();
    EXPECT_TRUE(SessionTimes().empty());
    eng::AppEvents::ResetState();
    engine.world().Clear();
}

TEST_F(SessionTimeAndFunnelsTest, SessionTimeSwitchesComeFromTheConfiguration)
{
    Game::Config::LumenoConfig config;
    EXPECT_EQ(FirebaseEvents::FromConfig(config).sessionTime, 20);
    // "yes" is not a boolean, so applicationInOut keeps its default of true, while the two
    // well-formed values are taken.
    config.firebaseEvents.value =
        nlohmann::json{{"sessionTime", 5}, {"applicationInOut", "yes"}, {"enableSessionTimeEvent", false}};
    const FirebaseEvents read = FirebaseEvents::FromConfig(config);
    EXPECT_EQ(read.sessionTime, 5);
    EXPECT_TRUE(read.applicationInOut);
    EXPECT_FALSE(read.enableSessionTimeEvent);
}

TEST_F(SessionTimeAndFunnelsTest, FunnelStepsAreSentOnlyWhileTheyApply)
{
    // The map step is tracked twice but sent once: by the second call the funnel is over, and
    // FirstFunnel is stored as 1. TrackGameProcessInitialization sends no step of its own.
    FirstSessionFunnel::TrackGameModulesLoaded();
    FirstSessionFunnel::TrackMapInitialized();
    FirstSessionFunnel::TrackGameProcessInitialization();
    FirstSessionFunnel::TrackMapInitialized();
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstFunnel"), 1);

    Game::Data::PlayerData profile;
    // Level 9 sends nothing and level 10 sends levelStarted_10, so the level is checked before the
    // event is built.
    profile.SetUserLevel(9);
    Game::Analytics::FirstLevelsFunnel::TrackLevelStart(profile);
    profile.SetUserLevel(10);
    Game::Analytics::FirstLevelsFunnel::TrackLevelStart(profile);
    Game::Analytics::PollexMigration::trackEvent("legacy", 3, 12, "x");
    EXPECT_EQ(m_test.orlenta.Calls(),
              (std::vector<std::string>{
                  "SendEvent Tutorial_FirstLaunchFunnel Game modules loaded",
                  "SendEvent Tutorial_FirstLaunchFunnel Map initialized, start gameplay",
                  "SendEvent Tutorial_FirstLevels levelStarted_10",
                  "SendEvent legacy 3;12;x",
              }));
}

TEST_F(SessionTimeAndFunnelsTest, AttributionPollSendsANewNetworkOnceAndStops)
{
    // A scheduler of its own lets the test decide when the poll goes on. Start runs the routine up
    // to its first wait at once, which is why calls can be checked right after it.
    eng::RoutineScheduler scheduler;
    eng::Time::realtimeSinceStartup = 0.0;
    m_test.attribution.SetAdid("adid-1234");
    scheduler.Start(Game::Analytics::AttributionTracker::TrackAttributionData());
    EXPECT_TRUE(m_test.orlenta.Calls().empty()) << "organic: nothing to send";

    Platform::AttributionRecord record;
    // The quote in the name shows that the JSON payload is escaped while SendAttribution gets the
    // raw text.
    record.network = "net\"work";
    record.campaign = "camp";
    m_test.attribution.DeliverAttribution(record);
    // The pipeline's own change handling reported it already; only the poll counts here.
    Clear();
    // The poll waits on realtimeSinceStartup, so the time is moved before each resume. The steps
    // continue after the send to show that it is not repeated: exactly two calls are expected, and
    // the scheduler ends up empty.
    for (int second = 1; second <= 12; ++second) {
        eng::Time::realtimeSinceStartup = second;
        scheduler.ResumeFrame();
    }
    const auto calls = m_test.orlenta.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SendAttribution net\"work|camp|||adid-1234|");
    EXPECT_EQ(calls[1],
              "SendEvent conversion_data {\"adid\":\"adid-1234\",\"adgroup\":\"\",\"campaign\":\"camp\","
              "\"clickLabel\":\"\",\"creative\":\"\",\"network\":\"net\\\"work\",\"trackerName\":\"\","
              "\"trackerToken\":\"\",\"tryCount\":1}");
    EXPECT_EQ(scheduler.Count(), 0u);

    // A device whose stored source already is that network sends nothing.
    Clear();
    // The stored source is compared on the first poll, so the routine has nothing to send on
    // starting.
    m_test.orlenta.savedSource = "net\"work";
    scheduler.Start(Game::Analytics::AttributionTracker::TrackAttributionData());
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    eng::Time::realtimeSinceStartup = 0.0;
}

TEST_F(SessionTimeAndFunnelsTest, TheAttributionPollRunsOnTheLoaderWhileItLives)
{
    Platform::AttributionRecord record;
    record.network = "network";
    m_test.attribution.DeliverAttribution(record);
    Clear();
    eng::SceneObject& loader = eng::World::Main().CreateObject("Loader");
    // The poll needs a live LoaderController to run on; without one, TryTrackAdjustAttribution
    // logs a message and sends nothing, as the second half shows.
    loader.AddComponent<Core::Startup::LoaderController>();
    Game::Analytics::AttributionTracker::TryTrackAdjustAttribution();
    EXPECT_FALSE(m_log.Contains("Unable to start coroutine, instance missing"));
    ASSERT_FALSE(m_test.orlenta.Calls().empty()) << "the first poll runs at once";
    // rfind with position 0 can match only at the start, so a result of 0 means the call begins
    // with this text.
    EXPECT_EQ(m_test.orlenta.Calls().front().rfind("SendAttribution network|", 0), 0u);

    eng::World::Main().DestroyImmediate(&loader);
    Clear();
    Game::Analytics::AttributionTracker::TryTrackAdjustAttribution();
    EXPECT_TRUE(m_log.Contains("Unable to start coroutine, instance missing"));
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    eng::World::Main().Clear();
    // The main scheduler is shared by the whole process, so a routine left on it would run on into
    // later tests.
    eng::RoutineScheduler::Main().StopEverything();
}

}  // namespace

#include "game/analytics/AnalyticsLevelStageTrigger.h"

namespace {

TEST_F(SessionTimeAndFunnelsTest, AStageTriggerReportsTheFirstBodyOnItsLayersOnce)
{
    Game::Analytics::AnalyticsLevelStageTrigger trigger;
    trigger.StageIdForAnalytics = 3;
    // Layer 0 is outside the mask, so the first body is ignored and does not use up the trigger.
    // The body on layer 8 reports the stage and sets usedUp; the one on layer 9 matches the mask
    // too but comes too late.
    trigger.TriggerMask = eng::LayerBit(8) | eng::LayerBit(9);
    trigger.OnBodyEntered(0);
    trigger.OnBodyEntered(8);
    trigger.OnBodyEntered(9);
    EXPECT_EQ(m_test.analytics.EventNames(), (std::vector<std::string>{"level_trigger_reached"}));
    EXPECT_EQ(Parameter(0, "stage"), "stage=i:3");
    EXPECT_TRUE(trigger.usedUp);
}

}  // namespace
