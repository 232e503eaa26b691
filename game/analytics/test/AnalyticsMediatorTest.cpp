/*
 * Drives AnalyticsMediator through the service interface and checks what comes out at the far end:
 * text calls on the fake backend, events on the recording analytics SDK, session parameters and
 * starts on the attribution SDK. Three tests use the process-wide instance, where a version given
 * by a game start stays in force for later events, and Clear() separates what one step recorded
 * from the next. Another test builds its own mediator from small local services to see how a
 * throwing one is isolated. The last checks the text form of a tutorial step.
 */
#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsServiceAdapter.h"
#include "game/analytics/AttributionTracker.h"
#include "game/analytics/FirebaseAnalyticsService.h"
#include "game/analytics/NoopAnalyticsService.h"
#include "game/analytics/VelmoraAnalyticsService.h"

#include "GameSideTestRig.h"

#include <functional>
#include <stdexcept>

namespace {

using Game::Analytics::AnalyticsMediator;
using Game::Analytics::IAnalyticsService;
using Game::Analytics::TutorialStep;

class MediatorTest : public analyticstest::GameSideTest {};

struct MediatorCase {
    const char* label;
    std::function<void(IAnalyticsService&)> report;
    // Compared as a whole list, so an extra, missing or reordered backend call fails the case.
    std::vector<std::string> backend;
    // An empty list demands that nothing reached the analytics SDK, as for the interstitial that
    // was not filled.
    std::vector<std::string> analytics;
};

TEST_F(MediatorTest, EachReportReachesTheBackendAndTheAnalyticsServiceAsNamed)
{
    // No case reports a game start first, so the events that carry current_config_version show
    // "unknown". The tutorial, rewarded, notification and free-form events do not carry it at all.
    const std::vector<MediatorCase> cases = {
        {"tutorial step",
         [](IAnalyticsService& s) { s.TrackTutorialStep(TutorialStep::Finished); },
         {"SendEvent tutor_step -2Finished"},
         {"tutor_step: step=s:-2Finished"}},
        {"challenge open before a game start",
         [](IAnalyticsService& s) { s.TrackChallengeOpen(3); },
         {"SendEvent challenge_open 3"},
         {"challenge_open: open_count=i:3, current_config_version=s:unknown"}},
        {"soft bought for hard",
         [](IAnalyticsService& s) { s.TrackSoftBoughtForHard(12, true, 500, 20); },
         {"SendEvent soft_bought_for_hard {level_num:12,is_payer:\"True\",cost_soft:500,cost_hard:20}"},
         {"soft_bought_for_hard: level_num=i:12, is_payer=s:True, cost_soft=i:500, cost_hard=i:20, "
          "current_config_version=s:unknown"}},
        {"circle offer",
         [](IAnalyticsService& s) {
             // The quote inside the product id tells the two outputs apart: the backend text
             // escapes it because it sits in a quoted value, while the analytics parameter
             // receives it raw.
             s.TrackCircleOfferEvent("circle_offer_window_open", "pack\"1", 4, false);
         },
         {"SendEvent circle_offer_window_open {product_id:\"pack\\\"1\",level_num:4,is_payer:\"False\"}"},
         {"circle_offer_window_open: product_id=s:pack\"1, level_num=i:4, is_payer=s:False, "
          "current_config_version=s:unknown"}},
        {"interstitial not filled goes to the backend only",
         [](IAnalyticsService& s) { s.TrackInterstitialNotFilled("ad_interstitial_restart_level"); },
         {"SendEvent int_nofill ad_interstitial_restart_level"},
         {}},
        {"rewarded completed",
         [](IAnalyticsService& s) { s.TrackRewardedCompleted("ad_rewarded_gift_box"); },
         {"SendEvent rew_complete ad_rewarded_gift_box"},
         {"rew_complete: ad_placement=s:ad_rewarded_gift_box"}},
        {"notification",
         [](IAnalyticsService& s) { s.TrackPushNotificationOpened("daily"); },
         {"SendEvent notification_opened daily"},
         {"notification_opened: notification_data=s:daily"}},
        {"free-form event with typed values",
         [](IAnalyticsService& s) {
             // One value of each kind. Numbers keep their type, but a bool turns into the string
             // "True" and an empty value into the string "null" on both sides.
             s.TrackEvent("custom", {{"n", std::int64_t{7}},
                                     {"f", 0.5},
                                     {"b", true},
                                     {"t", std::string("x")},
                                     {"none", std::monostate{}}});
         },
         {"SendEvent custom {n:7,f:0.5,b:\"True\",t:\"x\",none:\"null\"}"},
         {"custom: n=i:7, f=d:0.5, b=s:True, t=s:x, none=s:null"}},
    };
    for (const MediatorCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The lists are compared whole, so records of the previous case must be gone before the
        // next report.
        Clear();
        c.report(AnalyticsMediator::Instance());
        EXPECT_EQ(m_test.orlenta.Calls(), c.backend);
        EXPECT_EQ(AnalyticsEvents(), c.analytics);
    }
}

TEST_F(MediatorTest, FirstStartThenGameStartSetTheVersionsAndStartAttribution)
{
    // The stored version differs from the reported one on purpose. Attribution must show the
    // stored "v1" as the initial version, while the analytics user property takes the "v2" passed
    // to TrackFirstGameStart.
    eng::SettingsStore::Main().SetString("InitialVersion", "v1");
    AnalyticsMediator::Instance().TrackFirstGameStart("v2");
    AnalyticsMediator::Instance().TrackGameStart("v2");
    AnalyticsMediator::Instance().TrackChallengeReward("{\"Coins\":\"5\"}");

    // TrackGameStart leaves no event on either side; its effect shows in the user property, the
    // session parameters and the version attached to the challenge reward.
    EXPECT_EQ(m_test.orlenta.Calls(),
              (std::vector<std::string>{"SendEvent first_open v2",
                                        "SendEvent challenge_reward_get {\"Coins\":\"5\"}"}));
    EXPECT_EQ(m_test.analytics.UserProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"initial_config_version", "v2"},
                                                                {"current_config_version", "v2"}}));
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{
                  "first_open: ",
                  "challenge_reward_get: ch_reward=s:{\"Coins\":\"5\"}, current_config_version=s:v2"}));
    const auto parameters = m_test.attribution.SessionParameters();
    // Guards the size() - 2 below, which would wrap around on a shorter list. Just the last two
    // entries are checked, so earlier ones may exist.
    ASSERT_GE(parameters.size(), 2u);
    EXPECT_EQ(parameters[parameters.size() - 2],
              (std::pair<std::string, std::string>{"config_version_initial", "v1"}));
    EXPECT_EQ(parameters.back(), (std::pair<std::string, std::string>{"config_version_current", "v2"}));
    const auto starts = m_test.attribution.Starts();
    ASSERT_FALSE(starts.empty());
    // The token is the one FakeLumeno hands out.
    EXPECT_EQ(starts.back().appToken, "test0token00");
    EXPECT_FALSE(starts.back().onAttributionChanged);
    // No loader controller hosts the attribution poll here.
    EXPECT_TRUE(m_log.Contains("Unable to start coroutine, instance missing"));
}

// Overrides the single call the test makes; the adapter supplies the rest of the interface.
class ThrowingService final : public Game::Analytics::AnalyticsServiceAdapter {
public:
    void TrackTutorialStep(TutorialStep) override { throw std::runtime_error("analytics down"); }
};

// Counts into an int owned by the test, which therefore has to outlive the mediator holding this
// service. The test declares its counters before the mediator for that reason.
class CountingService final : public Game::Analytics::AnalyticsServiceAdapter {
public:
    explicit CountingService(int& count) : m_count(count) {}
    void TrackTutorialStep(TutorialStep) override { ++m_count; }

private:
    int& m_count;
};

TEST_F(MediatorTest, AThrowingServiceIsLoggedAndTheOthersStillReceiveTheCall)
{
    int before = 0;
    int after = 0;
    std::vector<std::unique_ptr<IAnalyticsService>> services;
    // One counter stands on each side of the throwing service, so whichever way the mediator walks
    // its list, one of them is reached after the throw.
    services.push_back(std::make_unique<CountingService>(before));
    services.push_back(std::make_unique<ThrowingService>());
    services.push_back(std::make_unique<CountingService>(after));
    AnalyticsMediator mediator(std::move(services));

    // The exception must stay inside the mediator; if it escaped here, the test would fail before
    // the counters are read.
    mediator.TrackTutorialStep(TutorialStep::ClickPlay);

    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(m_log.Contains("analytics down"));
}

TEST_F(MediatorTest, UseBeforeInitialisationIsDroppedAndASecondInitialisationKeepsTheFirst)
{
    // With no instance set, Instance() hands out the shared no-op service instead of a null
    // reference, so early callers need no check.
    AnalyticsMediator::SetInstance(nullptr);
    IAnalyticsService& early = AnalyticsMediator::Instance();
    EXPECT_EQ(&early, &Game::Analytics::NoopAnalyticsService::Instance());
    early.TrackTutorialStep(TutorialStep::ClickPlay);
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    EXPECT_TRUE(m_log.Contains("AnalyticsMediator is not initialized, call Init() before use."));

    AnalyticsMediator::InitAnalytics();
    IAnalyticsService& first = AnalyticsMediator::Instance();
    // "v9" marks this instance: if the second InitAnalytics replaced it or reset its state, the
    // event at the end would not carry that version.
    first.TrackGameStart("v9");
    AnalyticsMediator::InitAnalytics();
    EXPECT_TRUE(m_log.Contains("AnalyticsMediator.InitAnalytics has already been called"));
    EXPECT_EQ(&AnalyticsMediator::Instance(), &first);
    // Makes the challenge event the first one recorded, which is what index 0 refers to.
    Clear();
    AnalyticsMediator::Instance().TrackChallengeOpen(1);
    EXPECT_EQ(Parameter(0, "current_config_version"), "current_config_version=s:v9");
}

TEST(TutorialStepText, IsTheValueFollowedByTheName)
{
    EXPECT_EQ(Game::Analytics::TutorialStepText(TutorialStep::ClickPlay), "2ClickPlay");
    EXPECT_EQ(Game::Analytics::TutorialStepText(TutorialStep::Finished), "-2Finished");
    // A value without a name falls back to its number, so 9 appears once as the value and once as
    // the name: "99".
    EXPECT_EQ(Game::Analytics::TutorialStepText(static_cast<TutorialStep>(9)), "99");
}

}  // namespace
