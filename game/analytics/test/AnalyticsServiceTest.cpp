/*
 * Checks the event pipeline of AnalyticsService: TrackEvent queues until Lumeno is initialised,
 * then the next call replays the queue in order and each event goes through its handler to the
 * sinks. The sinks seen here are the recording analytics SDK, the fake backend and the debug log.
 * A failure in a sink or handler is turned into an "exception" event and must not stop the others.
 * The tests also cover the queue limit, attribution changes arriving on another thread, and the
 * session counter shared by all events of a service.
 */
#include "game/analytics/AnalyticsService.h"

#include "game/analytics/FirebaseInitEvent.h"
#include "game/analytics/FirstGameStartEvent.h"
#include "game/analytics/GameEventHandlers.h"
#include "game/analytics/GameStartEvent.h"
#include "game/analytics/LayoutStateEvent.h"
#include "game/analytics/LevelCompleteEvent.h"
#include "game/analytics/LevelRestartEvent.h"
#include "game/analytics/LevelRestartEventHandler.h"
#include "game/analytics/LevelStartEvent.h"

#include "AnalyticsTestPlatform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace Services::Analytics;
using namespace Services::Analytics::Events;

std::string Param(const Platform::RecordingAnalyticsSdk::Event& event, const std::string& name)
{
    for (const auto& parameter : event.parameters) {
        if (parameter.name == name) {
            return analyticstest::Describe({parameter});
        }
    }
    return "<none>";
}

std::vector<std::string> Names(const Platform::RecordingAnalyticsSdk& sdk)
{
    return sdk.EventNames();
}

// Fails for a level completion but accepts everything else, so one queued event breaks while its
// neighbours go through.
class ThrowingCpa final : public ICpaEventsService {
public:
    void TrackLevelComplete(int) override { throw std::runtime_error("milestone store broken"); }
    void TrackAdImpression(Models::AdType) override {}
};

// A new fixture per test means Lumeno starts uninitialised each time; tests that want immediate
// sending switch the flag on. Each service is a local of its test, so it is created after the fake
// platform is installed and destroyed before the platform goes away.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Many tests provoke errors on purpose. The switch is global, so TearDown has to turn it
        // back on.
        eng::Log::SetStderrEnabled(false);
        FirebaseEventBuilder::SetFirebaseReady();
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    analyticstest::TestPlatform m_test;
    eng::LogCapture m_log;
};

TEST_F(AnalyticsServiceTest, EventsBeforeInitialisationWaitAndReplayInOrderWithSessionCounters)
{
    // The first argument is the current config version, the second the initial one, as the
    // attribution test below confirms.
    AnalyticsService service("v1", "v0");
    service.TrackEvent(FirstGameStartEvent());
    service.TrackEvent(GameStartEvent(5));
    service.TrackEvent(LevelStartEvent(3));
    EXPECT_TRUE(m_test.analytics.Events().empty());
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    EXPECT_EQ(service.QueuedCallCount(), 3u);

    m_test.lumeno.initialized = true;
    // Setting the flag is not enough to empty the queue; this call replays the three waiting
    // events and then sends its own as the fourth.
    service.TrackEvent(LevelRestartEvent(3));

    const auto events = m_test.analytics.Events();
    ASSERT_EQ(Names(m_test.analytics),
              (std::vector<std::string>{"first_game_start", "game_start", "level_start", "level_restart"}));
    // The first event is numbered 1 in session 0. GameStartEvent(5) opens session 5 and restarts
    // the counter, so it is 1 again, the level start is 2 and the restart 3.
    EXPECT_EQ(Param(events[0], "session_event_id") + " " + Param(events[0], "session_id"),
              "session_event_id=i:1 session_id=i:0");
    EXPECT_EQ(Param(events[1], "session_event_id") + " " + Param(events[1], "session_id"),
              "session_event_id=i:1 session_id=i:5");
    EXPECT_EQ(Param(events[3], "session_event_id") + " " + Param(events[3], "main_level_num"),
              "session_event_id=i:3 main_level_num=i:3");
    EXPECT_EQ(service.QueuedCallCount(), 0u);
    // Not a debug device: no debug lines; the restart reaches no backend.
    for (const auto& entry : m_log.Entries()) {
        EXPECT_FALSE(entry.channel == kAnalyticsDebugChannel && entry.kind == eng::LogKind::Log)
            << entry.message;
    }
    // Of the four events, two reach the backend: the first game start has no call there either.
    EXPECT_EQ(m_test.orlenta.Calls(),
              (std::vector<std::string>{"SendEvent game_start {\"load_time\":\"0\",\"session_nr\":\"5\"}",
                                        "LevelStart 3"}));
}

TEST_F(AnalyticsServiceTest, AnEventWithoutHandlerIsReportedAndDropped)
{
    m_test.lumeno.initialized = true;
    AnalyticsService service("v1", "v0");
    // RegisterAll is not called here, so the service has just the handlers it was built with, and
    // none of them takes this type.
    service.TrackEvent(Game::Analytics::LayoutStateEvent("layout_activated", "MainMenuLayout"));

    EXPECT_TRUE(m_log.Contains("No event handler found for [LayoutStateEvent]"));
    const auto events = m_test.analytics.Events();
    // The lost event leaves a trace in analytics: the error message itself is sent as an
    // "exception" event.
    ASSERT_EQ(Names(m_test.analytics), (std::vector<std::string>{"exception"}));
    EXPECT_EQ(Param(events[0], "message"), "message=s:No event handler found for [LayoutStateEvent]");
}

TEST_F(AnalyticsServiceTest, ASecondHandlerForATypeIsRefusedAndTheFirstKept)
{
    m_test.lumeno.initialized = true;
    AnalyticsService service("v1", "v0");
    // The first call succeeds because its handlers are for types the service does not cover yet.
    // Repeating it further down throws.
    GameEventHandlers::RegisterAll(service);
    try {
        service.RegisterEventHandler(std::make_shared<Handlers::LevelRestartEventHandler>());
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Event handler already registered for LevelRestartEvent");
    }
    EXPECT_THROW(GameEventHandlers::RegisterAll(service), std::invalid_argument);
    // One event, not two, shows that the refused handler was not kept beside the first.
    service.TrackEvent(LevelRestartEvent(2));
    EXPECT_EQ(Names(m_test.analytics), (std::vector<std::string>{"level_restart"}));
}

TEST_F(AnalyticsServiceTest, AFailingSinkIsReportedOnceAndTheOtherSinksStillRun)
{
    m_test.lumeno.initialized = true;
    // Turns on the debug line for this device, a third output to check besides the backend and the
    // SDK.
    m_test.orlenta.debugDevice = true;
    AnalyticsService service("v1", "v0");
    m_test.analytics.FailLogEventsNamed("level_start");
    service.TrackEvent(LevelStartEvent(2));

    EXPECT_EQ(m_test.orlenta.Calls(), (std::vector<std::string>{"LevelStart 2"}));
    EXPECT_TRUE(m_log.Contains("LevelStartEvent Level:2"));
    const auto events = m_test.analytics.Events();
    // The failed level_start is not recorded, so the report about it is the one event left. It
    // carries the type and text of the original exception.
    ASSERT_EQ(Names(m_test.analytics), (std::vector<std::string>{"exception"}));
    EXPECT_EQ(Param(events[0], "message"), "message=s:Failure while tracking firebase event");
    EXPECT_EQ(Param(events[0], "causeType"), "causeType=s:std::runtime_error");
    EXPECT_EQ(Param(events[0], "causeMessage"), "causeMessage=s:analytics send failed");
}

TEST_F(AnalyticsServiceTest, ASinkThatFailsForEveryEventEndsAfterOneExceptionEvent)
{
    m_test.lumeno.initialized = true;
    AnalyticsService service("v1", "v0");
    m_test.analytics.FailLogEventsNamed("");
    service.TrackEvent(LevelStartEvent(2));
    service.TrackEvent(LevelStartEvent(3));

    // Each level start fails once, and so does the exception event reporting
    // it; that second failure goes to the engine log only.
    std::size_t errors = 0;
    for (const auto& entry : m_log.Entries()) {
        errors += entry.kind == eng::LogKind::Error &&
                  entry.message.find("Failure while tracking firebase event") != std::string::npos;
    }
    // Two level starts, each with two failed sends, give four entries. More would mean that the
    // reporting of a failed report had started to repeat itself.
    EXPECT_EQ(errors, 4u);
    EXPECT_EQ(m_test.orlenta.Calls(), (std::vector<std::string>{"LevelStart 2", "LevelStart 3"}));
    // A failed send still uses up its number: two level starts and two exception events bring the
    // counter to 4.
    EXPECT_EQ(service.Context().SessionEventId, 4);
}

TEST_F(AnalyticsServiceTest, AReplayedCallThatFailsDoesNotDropTheOthers)
{
    AnalyticsService service("v1", "v0");
    service.SetCpaEventsService(std::make_shared<ThrowingCpa>());
    service.TrackEvent(LevelCompleteEvent(1));
    service.TrackEvent(LevelRestartEvent(1));
    m_test.lumeno.initialized = true;
    // Triggers the replay. The queued completion throws and becomes the exception event in its
    // place, then the queued restart and this one follow as normal.
    service.TrackEvent(LevelRestartEvent(2));

    EXPECT_TRUE(m_log.Contains("Failure while tracking event"));
    EXPECT_EQ(Names(m_test.analytics),
              (std::vector<std::string>{"exception", "level_restart", "level_restart"}));
}

TEST_F(AnalyticsServiceTest, TheWaitingQueueIsBoundedButKeepsOneTimeEvents)
{
    AnalyticsService service("v1", "v0");
    // Five more than the queue holds, which must show up as exactly five dropped calls.
    for (std::size_t i = 0; i < AnalyticsService::kQueueBound + 5; ++i) {
        service.TrackEvent(LevelRestartEvent(1));
    }
    // The queue is already full, yet this one-time event is accepted, so the count goes one above
    // the bound.
    service.TrackEvent(GameStartEvent(2));
    EXPECT_EQ(service.DroppedCallCount(), 5u);
    EXPECT_EQ(service.QueuedCallCount(), AnalyticsService::kQueueBound + 1);
    m_test.lumeno.initialized = true;
    service.TrackEvent(LevelRestartEvent(1));
    // The kept restarts, the game start and the call that triggered the replay: bound + 1 + 1. The
    // game start follows all kept restarts, which puts it at index kQueueBound.
    EXPECT_EQ(m_test.analytics.Events().size(), AnalyticsService::kQueueBound + 2);
    EXPECT_EQ(m_test.analytics.Events()[AnalyticsService::kQueueBound].name, "game_start");
}

TEST_F(AnalyticsServiceTest, AttributionStartsWithSessionZeroAndChangesReachEverySinkFromItsThread)
{
    m_test.orlenta.debugDevice = true;
    m_test.attribution.SetEnabled(true);
    // Set before the service exists, because its constructor already starts attribution. Lumeno
    // stays uninitialised in this test, so the attribution reports do not wait in the queue.
    m_test.attribution.SetAdid("abcd-1234");
    AnalyticsService service("v1", "v0");
    EXPECT_EQ(m_test.attribution.SessionParameters(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"config_version_initial", "v0"}, {"config_version_current", "v1"}, {"session_id", "0"}}));
    ASSERT_EQ(m_test.attribution.Starts().size(), 1u);
    EXPECT_EQ(m_test.attribution.Starts()[0].appToken, "test0token00");

    // The record has no device id of its own; the "abcd-1234" in the results comes from SetAdid.
    Platform::AttributionRecord record{"net", "c_CPI_x", "g", "cr", "tt", "tracker", "", 0.5, "USD"};
    std::thread sdkThread([&] { m_test.attribution.DeliverAttribution(record); });
    // Joining first makes sure that the delivery has finished before any result is read.
    sdkThread.join();

    EXPECT_EQ(
        m_test.orlenta.Calls(),
        (std::vector<std::string>{
            "SendAttribution net|c_CPI_x|cr|tt|abcd-1234|g",
            "SendEvent conversion_data {\"adid\":\"abcd-1234\",\"network\":\"net\",\"campaign\":\"c_CPI_x\","
            "\"adgroup\":\"g\",\"creative\":\"cr\",\"trackerToken\":\"tt\",\"currency\":\"USD\",\"cost\":0."
            "5}"}));
    const auto events = m_test.analytics.Events();
    ASSERT_EQ(Names(m_test.analytics), (std::vector<std::string>{"attribution_change"}));
    EXPECT_EQ(Param(events[0], "adjust_id"), "adjust_id=s:abcd-1234");
    EXPECT_EQ(Param(events[0], "cost"), "cost=d:0.5");
    // The full device id must appear in no Lumeno line, and at least one line must show it masked
    // after its first four characters.
    bool masked = false;
    for (const std::string& line : m_test.lumeno.Lines()) {
        EXPECT_EQ(line.find("abcd-1234"), std::string::npos) << line;
        masked = masked || line.find("adid abcd****") != std::string::npos;
    }
    EXPECT_TRUE(masked);
}

TEST_F(AnalyticsServiceTest, EventsFromAWorkerThreadAndTheMainThreadAreHandledOneAtATime)
{
    m_test.lumeno.initialized = true;
    AnalyticsService service("v1", "v0");
    constexpr int kEach = 200;
    // Both threads use the same service, so taking a number and sending the event have to form one
    // step. If they interleaved, numbers would repeat or arrive out of order.
    std::thread worker([&] {
        for (int i = 0; i < kEach; ++i) {
            service.TrackEvent(FirebaseInitEvent(0.1f));
        }
    });
    for (int i = 0; i < kEach; ++i) {
        service.TrackEvent(LevelRestartEvent(i));
    }
    worker.join();

    const auto events = m_test.analytics.Events();
    // Both threads' events must all be there, 2 * 200 = 400. No game start is sent, so the counter
    // is never restarted and must run from 1 to 400.
    ASSERT_EQ(events.size(), 2u * kEach);
    // Each event carries the session counter of its turn: 1, 2, 3 ... in send order.
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(Param(events[i], "session_event_id"), "session_event_id=i:" + std::to_string(i + 1));
    }
}

}  // namespace
