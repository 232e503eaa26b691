/*
 * Drives the SDK object from creation to publication and beyond, checking start-up, session
 * counting, the delayed watchdog start and callbacks from SDK threads. Tests create the object
 * through the rig, run engine frames until it is published, then read its static accessors and
 * what the recording SDKs saw. Wall-clock time is advanced by hand while frame time follows the
 * engine's frames, so the two are steered separately. Work handed over from another thread shows
 * up only after a further frame.
 */
#include "LumenoTestRig.h"

#include "game/sdk/DataService.h"

#include "game/analytics/FirebaseEventBuilder.h"

#include <httplib.h>

#include <stdexcept>

namespace {

using Services::Lumeno;
using namespace std::chrono_literals;

class LumenoTest : public lumenotest::LumenoRig {};

TEST_F(LumenoTest, ASecondSdkObjectIsDestroyedAndOneStartUpRuns)
{
    eng::LogCapture log;
    // The first object must survive, so its address is kept to compare with the published
    // instance.
    Lumeno& first = Create();
    Create();
    engine.RunFrame(0.1);
    EXPECT_EQ(world.FindObjectsOfType<Lumeno>().size(), 1u);
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(&Lumeno::Instance(), &first);
    EXPECT_EQ(log.Count("Lumeno initialized"), 1u);
    EXPECT_EQ(store.GetInt(Services::DataService::kSessionNumberKey), 1);
    EXPECT_EQ(Lumeno::CurrentPlatformSettings().adjustAppToken, "test0token00");
}

TEST_F(LumenoTest, BackendAlreadyReadyMeansNoWaitAndServicesThrowUntilPublished)
{
    Services::Orlenta& client = MakeOrlenta();
    // The client finishes its own start-up before an SDK object exists. Create then reuses it,
    // since the rig builds a client only when there is none.
    client.Init();
    ASSERT_TRUE(engine.RunUntil(
        [&] { return client.CurrentState() == Services::Orlenta::State::Initialized; }, 100, 0.1));
    for (const auto& access : std::vector<std::function<void()>>{
             [] { Lumeno::Instance(); }, [] { Lumeno::Data(); }, [] { Lumeno::Analytics(); },
             [] { Lumeno::Ads(); }, [] { Lumeno::AppStore(); }}) {
        try {
            access();
            ADD_FAILURE() << "no error before publication";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Lumeno is not initialized");
        }
    }
    // Unlike the accessors above, UA answers before publication, with Organic as the campaign
    // type.
    EXPECT_EQ(Lumeno::UA().GetCampaignType(), Services::CampaignType::Organic);

    // No consent platform and no mediation: the whole start-up runs inside the creation.
    Create();
    EXPECT_TRUE(Lumeno::Initialized());
    EXPECT_EQ(Lumeno::Data().SessionSerialNumber(), 1);
    EXPECT_TRUE(Lumeno::Data().IsFirstGameStart());
}

TEST_F(LumenoTest, StartUpCompletesWithoutNetworkOnThePackagedConfiguration)
{
    PackageConfig(R"({"version": "7", "game_config": {"startInter": 9}})");
    // A port nobody listens on: the request is refused.
    httplib::Server probe;
    // Binding to a free port and stopping the server at once yields a port number that has just
    // been released.
    const int port = probe.bind_to_any_port("127.0.0.1");
    probe.stop();
    MakeOrlenta("http://127.0.0.1:" + std::to_string(port));
    Create();
    ASSERT_TRUE(RunUntilInitialized());
    // 9 and "7" come from the packaged document. The session gap of 120 s is not in it, so that
    // value is a default.
    EXPECT_EQ(Lumeno::Data().GameConfig().startInter, 9);
    EXPECT_EQ(Lumeno::Data().CurrentConfigVersion(), "7");
    EXPECT_EQ(Lumeno::Data().SessionTracking().minimalGapBetweenSessions, 120);
}

TEST_F(LumenoTest, AReturnAfterTheGapCountsOneNewSession)
{
    Create();
    ASSERT_TRUE(RunUntilInitialized());
    struct Step {
        std::chrono::seconds away;
        int session;
    };
    // The gap is inclusive: 119 s away stays in session 1, exactly 120 s opens session 2, and 300
    // s opens one more session, not two.
    for (const Step step : {Step{119s, 1}, Step{120s, 2}, Step{300s, 3}}) {
        eng::AppEvents::NotifyFocus(false);
        clock.Advance(step.away);
        eng::AppEvents::NotifyFocus(true);
        EXPECT_EQ(Lumeno::Data().SessionSerialNumber(), step.session) << step.away.count() << " s away";
    }
    // A pause counts as away too; the resume alone counts nothing.
    eng::AppEvents::NotifyPause(true);
    // 200 s exceeds the gap, yet the number stays at 3 on resume and reaches 4 only when focus
    // follows.
    clock.Advance(200s);
    eng::AppEvents::NotifyPause(false);
    EXPECT_EQ(Lumeno::Data().SessionSerialNumber(), 3);
    Lumeno::Instance().OnApplicationFocus(true);
    EXPECT_EQ(Lumeno::Data().SessionSerialNumber(), 4);
    EXPECT_EQ(store.GetInt(Services::DataService::kSessionNumberKey), 4);
    EXPECT_EQ(GameStarts(), (std::vector<std::string>{R"(session_nr":"1"})", R"(session_nr":"2"})",
                                                      R"(session_nr":"3"})", R"(session_nr":"4"})"}));
}

TEST_F(LumenoTest, FocusRegainedBeforePublicationCountsNothingAndClearsTheTime)
{
    Lumeno& lumeno = Create();
    ASSERT_FALSE(Lumeno::Initialized());
    lumeno.OnApplicationFocus(false);
    // 600 s is well over the 120 s gap, so this absence would count if the time were still held
    // after publication.
    clock.Advance(600s);
    lumeno.OnApplicationFocus(true);
    ASSERT_TRUE(RunUntilInitialized());
    // Had the time been kept, this focus would count a session.
    lumeno.OnApplicationFocus(true);
    EXPECT_EQ(Lumeno::Data().SessionSerialNumber(), 1);
}

TEST_F(LumenoTest, PostInitStartsTheWatchdogOnlyWhenEnabled)
{
    struct Case {
        const char* config;
        bool disabledLine;
        std::vector<int> started;
    };
    const Case cases[] = {
        {R"({"game_config": {}})", true, {}},
        {R"({"game_config": {"anrWatchdog": {"enabled": true, "timeout": 777}}})", false, {777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // Each case needs a new client, because the rig would otherwise reuse the old one. The
        // world is cleared first, as its SDK object was given a raw pointer to that client.
        world.Clear();
        orlenta.reset();
        watchdog.initializedWith.clear();
        PackageConfig(c.config);
        Create();
        ASSERT_TRUE(RunUntilInitialized());
        eng::LogCapture log;
        // Frame time since publication is 0.9 s here, 1.1 s after the next two frames, 5.9 s after
        // 48 more and 6.2 s after the last three. The disabled line is thus due at about one
        // second and the watchdog start at about six.
        engine.RunFrames(9, 0.1);
        EXPECT_FALSE(log.Contains("ANR Watchdog disabled"));
        engine.RunFrames(2, 0.1);
        EXPECT_EQ(log.Count("ANR Watchdog disabled"), c.disabledLine ? 1u : 0u);
        engine.RunFrames(48, 0.1);
        EXPECT_EQ(watchdog.initializedWith, std::vector<int>{});
        engine.RunFrames(3, 0.1);
        EXPECT_EQ(watchdog.initializedWith, c.started);
    }
}

TEST_F(LumenoTest, AnalyticsReadinessArrivesOnTheMainThreadAndErrorsTrackOneExceptionEvent)
{
    Create();
    eng::LogCapture log;
    // Before publication an error must still reach the log, although the service accessors throw
    // at this point.
    Lumeno::LogError("early failure", Services::Analytics::ExceptionInfo{"std::runtime_error", "early", {}});
    EXPECT_TRUE(log.Contains("early failure"));
    ASSERT_TRUE(RunUntilInitialized());
    engine.RunFrame(0.1);  // the dependency check starts with its component

    std::thread sdkThread(
        [this] { analyticsSdk.CompleteDependencyCheck(Platform::DependencyStatus::Available); });
    // Joining first makes the next check firm: the callback has already returned, and still
    // nothing may be handled until a frame runs on this thread.
    sdkThread.join();
    EXPECT_FALSE(log.Contains("Firebase ready"));
    engine.RunFrame(0.1);
    EXPECT_TRUE(log.Contains("Firebase ready"));
    ASSERT_TRUE(Services::Analytics::FirebaseEventBuilder::FirebaseReady());

    // Drops what was recorded so far, so the counts below belong to the late failure alone.
    analyticsSdk.Clear();
    Lumeno::LogError("late failure", Services::Analytics::ExceptionInfo{"std::runtime_error", "late", {}});
    const auto exceptions = analyticsSdk.CrashExceptions();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0].message, "late");
    EXPECT_EQ(analyticsSdk.CrashLogLines(), std::vector<std::string>{"late failure"});
    const auto names = analyticsSdk.EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "exception"), 1);
}

TEST_F(LumenoTest, AttributionChangesAreHandledOnTheMainThread)
{
    Create();
    ASSERT_TRUE(RunUntilInitialized());
    Platform::AttributionRecord record;
    record.network = "summer_net";
    record.campaign = "summer_cpi_us";
    std::thread sdkThread([&] { attribution.DeliverAttribution(record); });
    sdkThread.join();
    // The record has been delivered on the other thread, but the saved source must not change
    // until a frame handles it here.
    EXPECT_EQ(orlenta->SavedSettings().source, "");
    engine.RunFrame(0.1);
    EXPECT_EQ(orlenta->SavedSettings().source, "summer_net");
    EXPECT_EQ(Lumeno::UA().GetCampaignType(), Services::CampaignType::CPI_CPM);
}

}  // namespace
