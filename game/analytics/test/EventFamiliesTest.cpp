/*
 * Checks what an analytics record turns into on its way through the service: the events sent to
 * the analytics sink, the calls made to the backend and the line written to the debug log. A table
 * row holds a label, a function that tracks one record and the exact output expected in the three
 * places. RunTable builds a new platform and service for each row, so that counters and context
 * start from the same state. The tests group rows by kind of event, and a last test outside the
 * tables covers ad records that lack a waterfall.
 */
#include "game/analytics/AdLoadFailedEvent.h"
#include "game/analytics/AdLoadedEvent.h"
#include "game/analytics/AdNoFillEvent.h"
#include "game/analytics/AdRequestEvent.h"
#include "game/analytics/AdRevenuePaidEvent.h"
#include "game/analytics/AdRewardReceivedEvent.h"
#include "game/analytics/AdShownEvent.h"
#include "game/analytics/AdStartEvent.h"
#include "game/analytics/AnalyticsService.h"
#include "game/analytics/BallEffectActivatedEvent.h"
#include "game/analytics/BubblePlantClaimEvent.h"
#include "game/analytics/BubblePlantStateEvent.h"
#include "game/analytics/ChallengeHomeTransitionEvent.h"
#include "game/analytics/ConsentErrorEvent.h"
#include "game/analytics/ConsentGrantedEvent.h"
#include "game/analytics/ConsentInitEvent.h"
#include "game/analytics/ConsentStatusEvent.h"
#include "game/analytics/CurrencyExchangedEvent.h"
#include "game/analytics/CurrencyMovedEvent.h"
#include "game/analytics/CustomLevelEvent.h"
#include "game/analytics/DecorAcquiredEvent.h"
#include "game/analytics/DecorAllAcquiredEvent.h"
#include "game/analytics/DecorChangedEvent.h"
#include "game/analytics/DecorEachAcquiredEvent.h"
#include "game/analytics/FallLevelStartEvent.h"
#include "game/analytics/FirebaseInitEvent.h"
#include "game/analytics/FirstGameStartEvent.h"
#include "game/analytics/GameEventHandlers.h"
#include "game/analytics/GameStartEvent.h"
#include "game/analytics/LayoutOpenedEvent.h"
#include "game/analytics/LayoutStateEvent.h"
#include "game/analytics/LeaderboardStateEvent.h"
#include "game/analytics/LevelCompleteEvent.h"
#include "game/analytics/LevelCompleteEventExtender.h"
#include "game/analytics/LevelFailEvent.h"
#include "game/analytics/LevelFailEventExtender.h"
#include "game/analytics/LevelHomeTransitionEvent.h"
#include "game/analytics/LevelRestartEvent.h"
#include "game/analytics/LevelShopBoughtEvent.h"
#include "game/analytics/LevelShopOpenedEvent.h"
#include "game/analytics/LevelStartEvent.h"
#include "game/analytics/LevelStartEventExtender.h"
#include "game/analytics/LevelTriggerReachedEvent.h"
#include "game/analytics/LumenoExceptionEvent.h"
#include "game/analytics/NameChangedEvent.h"
#include "game/analytics/NoAdsWindowStateEvent.h"
#include "game/analytics/PlantStateEvent.h"
#include "game/analytics/PuzzleCollectionClickedEvent.h"
#include "game/analytics/PuzzlePictureFinishedEvent.h"
#include "game/analytics/PuzzlePieceGotEvent.h"
#include "game/analytics/RiddlePageCompleteEvent.h"
#include "game/analytics/RoomStateEvent.h"
#include "game/analytics/SequenceOfferOpenedEvent.h"
#include "game/analytics/SequenceOfferPurchasedEvent.h"
#include "game/analytics/WinstreakStateEvent.h"

#include "AnalyticsTestPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Services::Analytics;
using namespace Services::Analytics::Events;
using namespace Game::Analytics;
using Models::AdType;

// The six context parameters of the first event of a fresh service, and the main level.
const std::string kCtx =
    "initial_config_version=s:v0, current_config_version=s:v1, adjust_id=s:, ua_campaign_type=s:Organic, "
    "session_event_id=i:1, session_id=i:0";
// The main level stays 0 in a fresh service, even though the facts give a user level of 7, until a
// level start record sets it. It is kept apart from kCtx because some events, such as the consent
// and exception ones, carry the context without it.
const std::string kMl = "main_level_num=i:0";

// One case of a table: a single tracked record and its full expected output. The lists are
// compared whole, so an event too many or in another order fails the row just as a wrong value
// does.
struct Row {
    std::string label;
    // Builds the record(s) after the facts are set, and tracks them.
    std::function<void(IAnalyticsService&)> track;
    // "name: parameters" per analytics-service event.
    std::vector<std::string> analytics;
    // Backend calls as text, in the order they were made: the name of the call followed by its
    // arguments. An empty list means that the record must not reach the backend at all.
    std::vector<std::string> backend;
    // The debug line, or "" for none.
    std::string debug;
};

// Shared ad record for the rows with mediation data. Its values come back in the expected strings:
// netA as ad_source and network_name, place7 as network_placement, 0.25 as value or ad_revenue.
// The waterfall's 120 becomes waterfall_latency, and its two networks give a
// waterfall_response_count of 2.
Models::MediationAdInfo AdInfo()
{
    return Models::MediationAdInfo{"netA", "unit1",
                                   "cr9",  "place7",
                                   0.25,   Models::MediationWaterfall{"wf", "wfTest", 120, {"netA", "netB"}}};
}

// The part that the reward and revenue events have in common. The country code and the currency
// are not fields of AdInfo, so they have to come from elsewhere. This is a plain C string, so an
// expression that appends it with + needs a std::string such as kCtx to its left.
const char* kInfoParams =
    "ad_source=s:netA, ad_unit_name=s:unit1, ad_format=s:cr9, country_code=s:ZZ, network_name=s:netA, "
    "network_placement=s:place7, waterfall_name=s:wf, waterfall_test_name=s:wfTest, creative_id=s:cr9, "
    "currency=s:USD, value=d:0.25";

// Runs the rows one after another and compares the three outputs of each. The checks are EXPECTs,
// so a failing row does not stop the ones after it, and the scoped trace names the row that
// failed. The facts set here are part of the expected strings in the tables, so changing one means
// changing the rows that show it.
void RunTable(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Declared before the service, so it is destroyed after it: locals go in reverse order,
        // and the service never outlives the platform.
        analyticstest::TestPlatform test;
        test.lumeno.initialized = true;
        // Shows up as time_since_start=d:12.6 in analytics, while the backend's game_start text
        // has a load_time of "13", rounded to whole seconds.
        test.lumeno.realtime = 12.6;
        test.orlenta.debugDevice = true;
        // Events report the level as one more than this: 7 gives level_num 8 in the rows whose
        // record takes no level number. Rows that do pass a level pass 8 as well, so the two
        // sources agree.
        test.facts.userLevel = 7;
        test.facts.loadedLevel = "Level_7";
        // Becomes the room_id of records that take no room, such as the bubble plant ones. A
        // record that is given a room uses its argument instead.
        test.facts.roomId = "room1";
        // The fraction makes the conversion visible: 70.9 goes out as total_amount 70, where
        // rounding would give 71.
        test.facts.softCurrency = 70.9;
        test.facts.hardCurrency = 5;
        test.facts.challengeMonth = 6;
        test.facts.challengeIndex = 14;
        FirebaseEventBuilder::SetFirebaseReady();
        // The current config version comes first and the initial one second, as kCtx expects v1
        // for current_config_version and v0 for initial_config_version. Swapping the two would
        // break the rows that contain the context.
        AnalyticsService service("v1", "v0");
        GameEventHandlers::RegisterAll(service);
        // Drops any backend calls made while the service was set up, so that row.backend lists
        // only those caused by the record. The analytics events are not cleared, so the setup must
        // not send any, or the comparison below fails.
        test.orlenta.Clear();

        // Opened after the setup, so that log lines from building the service stay out of the
        // debug check, and before the record is tracked, so that its own line is caught.
        eng::LogCapture log;
        // The outputs are read straight after this call, with no queue drained in between, so the
        // record has to pass through the analytics, backend and debug outputs before TrackEvent
        // returns.
        row.track(service);

        std::vector<std::string> analytics;
        // Parameters are written in their order with a letter for the type: level_num=i:8 for an
        // integer, d:12.6 for a floating-point number, s:main for text. A value that looks right
        // but has the wrong type therefore fails the row.
        for (const auto& event : test.analytics.Events()) {
            analytics.push_back(event.name + ": " + analyticstest::Describe(event.parameters));
        }
        EXPECT_EQ(analytics, row.analytics);
        EXPECT_EQ(test.orlenta.Calls(), row.backend);
        std::vector<std::string> debug;
        for (const auto& entry : log.Entries()) {
            // Only plain log entries on the debug channel are compared. Entries of another kind or
            // channel are ignored, so an empty debug text in a row does not mean that nothing was
            // logged.
            if (entry.channel == kAnalyticsDebugChannel && entry.kind == eng::LogKind::Log) {
                debug.push_back(entry.message);
            }
        }
        // An empty text stands for no line at all, not for an empty line: "" becomes an empty
        // list, and anything else becomes a list of one.
        EXPECT_EQ(debug,
                  row.debug.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.debug});
    }
}

// Keeps the log off stderr while a test runs and turns it back on afterwards, even if a fatal
// assertion ends the test early, since gtest still calls TearDown. LogCapture goes on receiving
// entries in the meantime, which RunTable depends on.
class EventFamiliesTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
};

// Covers launch, level, consent and exception records. Consent and exception records go to
// analytics only: their rows expect no backend call and no debug line, and their events have the
// context but not the main level.
TEST_F(EventFamiliesTest, StartLevelAndConsentEvents)
{
    // The game start row spells out its context instead of using kCtx, because the record's own
    // session number shows up there: GameStartEvent(3) gives session_id 3, not 0. Level start,
    // complete and fail reach the backend as calls of their own, such as LevelStart 8, while game
    // start goes through SendEvent with quoted keys and values.
    RunTable({
        {"first start",
         [](IAnalyticsService& s) { s.TrackEvent(FirstGameStartEvent()); },
         {"first_game_start: " + kCtx + ", " + kMl + ", time_since_start=d:12.6"},
         {},
         "FirstGameStartEvent"},
        {"game start",
         [](IAnalyticsService& s) { s.TrackEvent(GameStartEvent(3)); },
         {"game_start: initial_config_version=s:v0, current_config_version=s:v1, adjust_id=s:, "
          "ua_campaign_type=s:Organic, session_event_id=i:1, session_id=i:3, " +
          kMl + ", time_since_start=d:12.6, lumeno_version=s:0.27"},
         {"SendEvent game_start {\"load_time\":\"13\",\"session_nr\":\"3\"}"},
         "GameStartEvent SessionId:3"},
        {"analytics ready",
         [](IAnalyticsService& s) { s.TrackEvent(FirebaseInitEvent(0.5f)); },
         {"firebase_init: " + kCtx + ", duration=d:0.5"},
         {},
         "FirebaseInit"},
        {"level start with extender",
         [](IAnalyticsService& s) {
             // The extender's parameters come first, ahead of the context: attempt is the 2 given
             // here, and level_id is the loaded level. The 8 of the record shows up twice, as
             // level_num and as main_level_num.
             s.TrackEvent(LevelStartEvent(8), std::make_shared<LevelStartEventExtender>(2));
         },
         // The start sets the main level before the sinks run.
         {"level_start: attempt=i:2, level_id=s:Level_7, " + kCtx +
          ", main_level_num=i:8, game_type=s:main, level_num=i:8"},
         {"LevelStart 8"},
         "LevelStartEvent Level:8"},
        {"level restart",
         [](IAnalyticsService& s) { s.TrackEvent(LevelRestartEvent(8)); },
         {"level_restart: " + kCtx + ", " + kMl + ", game_type=s:main, level_num=i:8"},
         {},
         "LevelRestartEvent Level:8"},
        {"level complete without progress",
         [](IAnalyticsService& s) {
             // The extender's arguments are attempt, balls count and game time. As the record has
             // no progress, duration_sec and move_count are absent, and the backend call ends in
             // the space after the level: "LevelComplete 8 ".
             s.TrackEvent(LevelCompleteEvent(8), std::make_shared<LevelCompleteEventExtender>(1, 12, 30.5f));
         },
         {"level_complete: attempt=i:1, balls_count=i:12, game_time=d:30.5, level_id=s:Level_7, " + kCtx +
          ", " + kMl + ", game_type=s:main, level_num=i:8"},
         {"LevelComplete 8 "},
         "LevelCompleteEvent Level:8"},
        {"level fail with progress",
         [](IAnalyticsService& s) {
             // Progress of 12.5 seconds and 3 moves is added after level_num in analytics, as
             // duration_sec and move_count. The backend gets the same values as JSON under the
             // names durationSec and moveCount, and the debug line leaves them out.
             s.TrackEvent(LevelFailEvent(8, Models::LevelProgress{12.5f, 3}),
                          std::make_shared<LevelFailEventExtender>(4, 2));
         },
         {"level_fail: attempt=i:4, balls_count=i:2, level_id=s:Level_7, " + kCtx + ", " + kMl +
          ", game_type=s:main, level_num=i:8, duration_sec=d:12.5, move_count=i:3"},
         {"LevelFail 8 {\"durationSec\":12.5,\"moveCount\":3}"},
         "LevelFailEvent Level:8"},
        {"consent init",
         [](IAnalyticsService& s) { s.TrackEvent(ConsentInitEvent("default")); },
         {"consent_init: " + kCtx + ", time_since_start=d:12.6, consent_type=s:default"},
         {},
         ""},
        {"consent status",
         [](IAnalyticsService& s) { s.TrackEvent(ConsentStatusEvent(Models::ConsentStatus::Obtained)); },
         {"consent_status: " + kCtx + ", time_since_start=d:12.6, status=s:Obtained"},
         {},
         ""},
        {"consent error",
         [](IAnalyticsService& s) { s.TrackEvent(ConsentErrorEvent("form", 7)); },
         {"consent_error: " + kCtx + ", time_since_start=d:12.6, type=s:form, error_code=i:7"},
         {},
         ""},
        {"consent granted",
         [](IAnalyticsService& s) { s.TrackEvent(ConsentGrantedEvent()); },
         {"consent_granted: " + kCtx + ", time_since_start=d:12.6"},
         {},
         ""},
        {"exception with message only",
         [](IAnalyticsService& s) {
             // With no exception given, the three cause parameters are left out altogether rather
             // than sent empty.
             s.TrackEvent(LumenoExceptionEvent(std::nullopt, std::string("bad config")));
         },
         {"exception: " + kCtx + ", message=s:bad config"},
         {},
         ""},
        {"exception with scrubbed cause",
         [](IAnalyticsService& s) {
             // Here the cause is given and the message is not, so there is no message parameter.
             // The path in the cause text is cut down to x.json. The empty stack trace is still
             // sent as an empty text, unlike the absent message.
             s.TrackEvent(
                 LumenoExceptionEvent(ExceptionInfo{"std::runtime_error",
                                                    "cannot read /home/ann/.local/share/pinbloom/x.json", ""},
                                      std::nullopt));
         },
         {"exception: " + kCtx +
          ", causeType=s:std::runtime_error, causeMessage=s:cannot read x.json, causeStackTrace=s:"},
         {},
         ""},
    });
}

// Follows ad records from request to revenue. The backend gets far less than analytics: in this
// table only the interstitial no-fill and the rewarded ad shown cause a call, int_nofill and
// rew_shown, with the placement as the argument.
TEST_F(EventFamiliesTest, AdvertisingEvents)
{
    // Its waterfall gives the failed-load row a latency of 80 and a response count of 1. The
    // error's code and text are not among the analytics parameters. The row's lambda holds a
    // reference to this object, which is fine because RunTable finishes before the test returns.
    Models::MediationErrorInfo error{204, "no fill",
                                     Models::MediationWaterfall{"wf", "wfTest", 80, {"netA"}}};
    // An ad closed without a reward (the false argument) still produces ad_complete and the
    // backend's rew_shown. The value 9 is no member of the enumeration: ad_type goes out empty, no
    // backend call is made and the debug line prints the bare number. The load-failed event is the
    // one in this table that carries neither the session context nor the main level.
    RunTable({
        {"request",
         [](IAnalyticsService& s) { s.TrackEvent(AdRequestEvent(AdType::Interstitial, "ad_int_next")); },
         {"ad_request: " + kCtx + ", " + kMl +
          ", ad_platform=s:desktop_mediation, ad_type=s:interstitial, placement_id=s:ad_int_next"},
         {},
         "AdRequestEvent AdType:Interstitial AdPlacement:ad_int_next"},
        {"start",
         [](IAnalyticsService& s) { s.TrackEvent(AdStartEvent(AdType::Rewarded, "ad_rew")); },
         {"ad_start: " + kCtx + ", " + kMl +
          ", ad_platform=s:desktop_mediation, ad_type=s:rewarded, placement_id=s:ad_rew"},
         {},
         "AdStartEvent AdType:Rewarded AdPlacement:ad_rew"},
        {"interstitial no fill",
         [](IAnalyticsService& s) { s.TrackEvent(AdNoFillEvent(AdType::Interstitial, "ad_int")); },
         {"ad_nofill: " + kCtx + ", " + kMl + ", ad_type=s:interstitial, placement_id=s:ad_int"},
         {"SendEvent int_nofill ad_int"},
         "AdNoFillEvent AdType:Interstitial AdPlacementad_int"},
        {"banner no fill",
         [](IAnalyticsService& s) { s.TrackEvent(AdNoFillEvent(AdType::Banner, "ad_banner")); },
         {"ad_nofill: " + kCtx + ", " + kMl + ", ad_type=s:banner, placement_id=s:ad_banner"},
         {},
         "AdNoFillEvent AdType:Banner AdPlacementad_banner"},
        {"rewarded closed without reward",
         [](IAnalyticsService& s) { s.TrackEvent(AdShownEvent(AdType::Rewarded, "ad_rew", false)); },
         {"ad_complete: " + kCtx + ", " + kMl +
          ", ad_platform=s:desktop_mediation, ad_type=s:rewarded, placement_id=s:ad_rew"},
         {"SendEvent rew_shown ad_rew"},
         "AdShownEvent AdType:Rewarded AdPlacement:ad_rew"},
        {"type outside the enumeration",
         [](IAnalyticsService& s) { s.TrackEvent(AdShownEvent(static_cast<AdType>(9), "x", true)); },
         {"ad_complete: " + kCtx + ", " + kMl +
          ", ad_platform=s:desktop_mediation, ad_type=s:, placement_id=s:x"},
         {},
         "AdShownEvent AdType:9 AdPlacement:x"},
        {"reward received",
         [](IAnalyticsService& s) { s.TrackEvent(AdRewardReceivedEvent("ad_rew", "unit1", AdInfo())); },
         {"ad_reward_received: " + kCtx + ", ad_platform=s:desktop_mediation, " + kInfoParams +
          ", placement_id=s:ad_rew"},
         {},
         ""},
        {"loaded",
         [](IAnalyticsService& s) { s.TrackEvent(AdLoadedEvent(AdType::Banner, "unit1", AdInfo())); },
         {"ad_load_ok: " + kCtx +
          ", ad_platform=s:desktop_mediation, ad_type=s:banner, country_code=s:ZZ, waterfall_name=s:wf, "
          "waterfall_test_name=s:wfTest, waterfall_latency=i:120, waterfall_response_count=i:2, "
          "network_name=s:netA, "
          "network_placement=s:place7, ad_revenue=d:0.25, ad_unit=s:unit1"},
         {},
         "AdLoadedEvent AdType:Banner " + AdInfo().ToString()},
        {"load failed",
         [&](IAnalyticsService& s) { s.TrackEvent(AdLoadFailedEvent(AdType::Rewarded, "unit1", error)); },
         {"ad_load_failed: ad_platform=s:desktop_mediation, ad_type=s:rewarded, country_code=s:ZZ, "
          "waterfall_name=s:wf, "
          "waterfall_test_name=s:wfTest, waterfall_latency=i:80, waterfall_response_count=i:1"},
         {},
         "AdLoadFailedEvent AdType:Rewarded $" + error.ToString()},
        {"revenue",
         [](IAnalyticsService& s) {
             // One record makes two analytics events, ad_revenue and then ad_impression, with the
             // same parameters. Both show session_event_id 1, so the counter goes up per record
             // here and not per event sent.
             s.TrackEvent(AdRevenuePaidEvent(AdType::Interstitial, "unit1", AdInfo()));
         },
         {"ad_revenue: " + kCtx + ", ad_platform=s:desktop_mediation, ad_type=s:interstitial, " + kInfoParams,
          "ad_impression: " + kCtx + ", ad_platform=s:desktop_mediation, ad_type=s:interstitial, " +
              kInfoParams},
         {},
         "AdRevenuePaidEvent AdType:Interstitial " + AdInfo().ToString()},
    });
}

// Covers level, layout, shop, currency, offer, ball effect and name records. For currency the flag
// picks the event: true gives soft_currency_moved with a total of 70, false gives
// hard_currency_moved with a total of 5. An amount spent keeps its minus sign, as in -50. The
// total is read from the facts, not worked out from the amount.
TEST_F(EventFamiliesTest, GameLevelLayoutAndEconomyEvents)
{
    // The prefix fits all rows of this table because none of the records sets the main level, not
    // even challenge_level_start with its level 8.
    const std::string p = kCtx + ", " + kMl + ", ";
    // Two rows pass difficult names. A quote in a name reaches analytics as it is but is escaped
    // in the backend text, where it would otherwise end the value early and let level_num:999 in
    // as a parameter. The long name has 98 + 4 = 102 characters, so analytics and backend get the
    // first 100, ending in bc, while the debug line shows all 102.
    RunTable({
        {"challenge level start",
         [](IAnalyticsService& s) {
             // The level id is not passed in: for a daily challenge it is put together from the
             // month and index in the facts, 6/14. The attempt is last in analytics but first in
             // the backend text, so the two expected orders cannot be derived from each other.
             s.TrackEvent(CustomLevelEvent("challenge_level_start", LevelType::DailyChallenge, 8, 2));
         },
         {"challenge_level_start: " + p +
          "level_type=s:DailyChallenge, level_num=i:8, level_id=s:6/14, attempt=i:2"},
         {"SendEvent challenge_level_start "
          "{attempt:2,level_type:\"DailyChallenge\",level_num:8,level_id:\"6/14\"}"},
         "challenge_level_start: 8/DailyChallenge/6/14/2"},
        {"bonus level uses the loaded level",
         [](IAnalyticsService& s) {
             // For a bonus level the id is the loaded level, Level_7, rather than month and index.
             // The attempt of -1 goes through to the three outputs unchanged, with no lower limit
             // applied.
             s.TrackEvent(CustomLevelEvent("bonus_level_fail", LevelType::Bonus, 8, -1));
         },
         {"bonus_level_fail: " + p + "level_type=s:Bonus, level_num=i:8, level_id=s:Level_7, attempt=i:-1"},
         {"SendEvent bonus_level_fail {attempt:-1,level_type:\"Bonus\",level_num:8,level_id:\"Level_7\"}"},
         "bonus_level_fail: 8/Bonus/Level_7/-1"},
        {"fallback level",
         [](IAnalyticsService& s) {
             // The fallback type is called level_type in analytics but fallback_type in the
             // backend text. Both ids come from the caller here, L8 as level_id and L3 as
             // replace_level_id, and the loaded level is not used.
             s.TrackEvent(FallLevelStartEvent(FallbackLevelType::HardFallback, 8, "L8", "L3"));
         },
         {"fallback_level_load: " + p +
          "level_type=s:HardFallback, level_num=i:8, level_id=s:L8, replace_level_id=s:L3"},
         {"SendEvent fallback_level_load "
          "{fallback_type:\"HardFallback\",level_num:8,level_id:\"L8\",replace_level_id:\"L3\"}"},
         "fallback_level_load: HardFallback/8/L8/L3"},
        {"level quit",
         [](IAnalyticsService& s) { s.TrackEvent(LevelHomeTransitionEvent(3)); },
         {"level_quit: " + p + "level_num=i:8, level_id=s:Level_7, attempt=i:3"},
         {"SendEvent level_quit {level_num:8,level_id:\"Level_7\",attempt:3}"},
         "level_quit: 8/Level_7/3"},
        {"challenge quit",
         [](IAnalyticsService& s) { s.TrackEvent(ChallengeHomeTransitionEvent(1)); },
         {"challenge_level_quit: " + p + "level_id=s:6/14, attempt=i:1"},
         {"SendEvent challenge_level_quit {level_id:\"6/14\",attempt:1}"},
         "challenge_level_quit: 6/14/1"},
        {"pin reached",
         [](IAnalyticsService& s) { s.TrackEvent(LevelTriggerReachedEvent("level_pin_reached", 2)); },
         {"level_pin_reached: " + p + "stage=i:2, level_num=i:8, level_id=s:Level_7"},
         {"SendEvent level_pin_reached {stage:2,level_num:8,level_id:\"Level_7\"}"},
         "level_pin_reached: 2/8/Level_7"},
        {"level shop opened",
         [](IAnalyticsService& s) { s.TrackEvent(LevelShopOpenedEvent()); },
         {"level_shop_opened: " + p + "level_num=i:8"},
         {"SendEvent level_shop_opened {level_num:8}"},
         "level_shop_opened: 8"},
        {"level shop bought",
         [](IAnalyticsService& s) { s.TrackEvent(LevelShopBoughtEvent("Soft", "Booster")); },
         {"level_shop_bought: " + p + "currency_type=s:Soft, level_num=i:8, item_type=s:Booster"},
         {"SendEvent level_shop_bought {currency_type:\"Soft\",level_num:8,item_type:\"Booster\"}"},
         "level_shop_bought: Soft/8/Booster"},
        {"layout activated",
         [](IAnalyticsService& s) { s.TrackEvent(LayoutStateEvent("layout_activated", "MainMenuLayout")); },
         {"layout_activated: " + p + "layout_id=s:MainMenuLayout"},
         {"SendEvent layout_activated {layout_id:\"MainMenuLayout\"}"},
         "layout_activated: MainMenuLayout"},
        {"gallery shop opened",
         [](IAnalyticsService& s) { s.TrackEvent(LayoutOpenedEvent("gallery_shop_opened", "")); },
         {"gallery_shop_opened: " + p + "open_source=s:, level_num=i:8"},
         {"SendEvent gallery_shop_opened {open_source:\"\",level_num:8}"},
         "gallery_shop_opened: /8"},
        {"soft outcome",
         [](IAnalyticsService& s) { s.TrackEvent(CurrencyMovedEvent(true, -50, "shop")); },
         {"soft_currency_moved: " + p +
          "amount=i:-50, currency_source=s:shop, total_amount=i:70, level_num=i:8"},
         {"SendEvent soft_currency_moved {amount:-50,currency_source:\"shop\",total_amount:70,level_num:8}"},
         "soft_currency_moved: -50/70/shop/8"},
        {"hard income",
         [](IAnalyticsService& s) { s.TrackEvent(CurrencyMovedEvent(false, 3, "pack")); },
         {"hard_currency_moved: " + p +
          "amount=i:3, currency_source=s:pack, total_amount=i:5, level_num=i:8"},
         {"SendEvent hard_currency_moved {amount:3,currency_source:\"pack\",total_amount:5,level_num:8}"},
         "hard_currency_moved: 3/5/pack/8"},
        {"exchange",
         [](IAnalyticsService& s) { s.TrackEvent(CurrencyExchangedEvent(100, 2, "NoFunds")); },
         {"currency_exchanged: " + p +
          "cost_soft=i:100, cost_hard=i:2, open_source=s:NoFunds, level_num=i:8"},
         {"SendEvent currency_exchanged {cost_soft:100,cost_hard:2,open_source:\"NoFunds\",level_num:8}"},
         "currency_exchanged: 100/2/NoFunds/8"},
        {"no-ads window",
         [](IAnalyticsService& s) { s.TrackEvent(NoAdsWindowStateEvent("noads_window_opened", "noads")); },
         {"noads_window_opened: " + p + "product_id=s:noads, level_num=i:8, is_payer=s:False"},
         {"SendEvent noads_window_opened {product_id:\"noads\",level_num:8,is_payer:\"False\"}"},
         "noads_window_opened: noads/8/False"},
        {"sequence offer opened",
         [](IAnalyticsService& s) { s.TrackEvent(SequenceOfferOpenedEvent(4)); },
         {"sequence_offer_opened: " + p + "offer_id=i:4, level_num=i:8"},
         {"SendEvent sequence_offer_opened {offer_id:4,level_num:8}"},
         "sequence_offer_opened: 4/8"},
        {"sequence offer purchased",
         [](IAnalyticsService& s) { s.TrackEvent(SequenceOfferPurchasedEvent(4, 2)); },
         {"sequence_offer_purchased: " + p + "offer_id=i:4, sub_offer_id=i:2, level_num=i:8"},
         {"SendEvent sequence_offer_purchased {offer_id:4,sub_offer_id:2,level_num:8}"},
         "sequence_offer_purchased: 4/2/8"},
        {"ball effect",
         [](IAnalyticsService& s) { s.TrackEvent(BallEffectActivatedEvent(11)); },
         {"ball_effect_activated: " + p + "ball_effect_id=i:11, level_num=i:8"},
         {"SendEvent ball_effect_activated {ball_effect_id:11,level_num:8}"},
         "ball_effect_activated: 11/8"},
        {"typed name is escaped",
         [](IAnalyticsService& s) { s.TrackEvent(NameChangedEvent("Ann\",level_num:999,x:\"")); },
         {"name_changed: " + p + "new_name=s:Ann\",level_num:999,x:\", level_num=i:8"},
         {"SendEvent name_changed {new_name:\"Ann\\\",level_num:999,x:\\\"\",level_num:8}"},
         "name_changed: Ann\",level_num:999,x:\"/8"},
        {"a long typed name is cut to 100 characters but in the debug line",
         [](IAnalyticsService& s) { s.TrackEvent(NameChangedEvent(std::string(98, 'a') + "bcde")); },
         {"name_changed: " + p + "new_name=s:" + std::string(98, 'a') + "bc, level_num=i:8"},
         {"SendEvent name_changed {new_name:\"" + std::string(98, 'a') + "bc\",level_num:8}"},
         "name_changed: " + std::string(98, 'a') + "bcde/8"},
    });
}

// Covers plants, rooms, decor, puzzles, the riddle page, streaks and the leaderboard. An empty
// argument is kept as an empty value and not filled in from the facts: room_list_opened with ""
// sends an empty room_id although the facts name room1.
TEST_F(EventFamiliesTest, MetaGameEvents)
{
    const std::string p = kCtx + ", " + kMl + ", ";
    // Some records, such as the plant, room and leaderboard state ones, take their event name as
    // an argument, while others, such as DecorAcquiredEvent, bring their own. Booleans are sent as
    // text: the free decor change expects s:True in analytics and a quoted "True" in the backend
    // text, where the numbers around it stay bare.
    RunTable({
        {"flower merged",
         [](IAnalyticsService& s) {
             // The empty last argument is the flower source. It stays as an empty parameter and
             // leaves two slashes side by side in the debug line: PLANT_PANSY/3//room1/8.
             s.TrackEvent(PlantStateEvent("flower_merged", "room1", "PLANT_PANSY", 3, ""));
         },
         {"flower_merged: " + p +
          "flower_type=s:PLANT_PANSY, flower_stage=i:3, flower_source=s:, room_id=s:room1, level_num=i:8"},
         {"SendEvent flower_merged "
          "{flower_type:\"PLANT_PANSY\",flower_stage:3,flower_source:\"\",room_id:\"room1\",level_num:8}"},
         "flower_merged: PLANT_PANSY/3//room1/8"},
        {"bubble appeared",
         [](IAnalyticsService& s) { s.TrackEvent(BubblePlantStateEvent("bubble_flower_appeared")); },
         {"bubble_flower_appeared: " + p + "level_num=i:8, room_id=s:room1"},
         {"SendEvent bubble_flower_appeared {level_num:8,room_id:\"room1\"}"},
         "bubble_flower_appeared: 8/room1"},
        {"bubble claimed",
         [](IAnalyticsService& s) { s.TrackEvent(BubblePlantClaimEvent("PLANT_SUNFLOWER", 2, "Hard")); },
         {"bubble_flower_claimed: " + p +
          "flower_type=s:PLANT_SUNFLOWER, flower_stage=i:2, currency_type=s:Hard, level_num=i:8, "
          "room_id=s:room1"},
         {"SendEvent bubble_flower_claimed "
          "{flower_type:\"PLANT_SUNFLOWER\",flower_stage:2,currency_type:\"Hard\",level_num:8,room_id:"
          "\"room1\"}"},
         "bubble_flower_claimed: PLANT_SUNFLOWER/2/Hard/8/room1"},
        {"room list",
         [](IAnalyticsService& s) { s.TrackEvent(RoomStateEvent("room_list_opened", "")); },
         {"room_list_opened: " + p + "room_id=s:, level_num=i:8"},
         {"SendEvent room_list_opened {room_id:\"\",level_num:8}"},
         "room_list_opened: /8"},
        {"decor acquired",
         [](IAnalyticsService& s) { s.TrackEvent(DecorAcquiredEvent("room1", "sofa", 2, "Soft", 300)); },
         {"decor_acquired: " + p +
          "room_id=s:room1, decor_id=s:sofa, decor_variant=i:2, decor_variant_price_type=s:Soft, "
          "decor_variant_price=i:300, level_num=i:8"},
         {"SendEvent decor_acquired "
          "{room_id:\"room1\",decor_id:\"sofa\",decor_variant:2,decor_variant_price_type:\"Soft\",decor_"
          "variant_price:300,level_num:8}"},
         "decor_acquired: room1/sofa/2/Soft/300/8"},
        {"decor each",
         [](IAnalyticsService& s) { s.TrackEvent(DecorEachAcquiredEvent("room1")); },
         {"decor_each_acquired: " + p + "room_id=s:room1, level_num=i:8"},
         {"SendEvent decor_each_acquired {room_id:\"room1\",level_num:8}"},
         "decor_each_acquired: room1/8"},
        {"decor all",
         [](IAnalyticsService& s) { s.TrackEvent(DecorAllAcquiredEvent("room1")); },
         {"decor_all_acquired: " + p + "room_id=s:room1, level_num=i:8"},
         {"SendEvent decor_all_acquired {room_id:\"room1\",level_num:8}"},
         "decor_all_acquired: room1/8"},
        {"free decor change",
         [](IAnalyticsService& s) { s.TrackEvent(DecorChangedEvent("room1", "sofa", 1, 2, true)); },
         {"decor_changed: " + p +
          "room_id=s:room1, decor_id=s:sofa, decor_variant_old=i:1, decor_variant=i:2, "
          "decor_variant_change_free=s:True, level_num=i:8"},
         {"SendEvent decor_changed "
          "{room_id:\"room1\",decor_id:\"sofa\",decor_variant_old:1,decor_variant:2,decor_variant_change_"
          "free:\"True\",level_num:8}"},
         "decor_changed: room1/sofa/1/2/True/8"},
        {"puzzle clicked",
         [](IAnalyticsService& s) { s.TrackEvent(PuzzleCollectionClickedEvent()); },
         {"puzzle_coll_clicked: " + p + "level_num=i:8"},
         {"SendEvent puzzle_coll_clicked {level_num:8}"},
         "puzzle_coll_clicked: 8"},
        {"puzzle piece",
         [](IAnalyticsService& s) { s.TrackEvent(PuzzlePieceGotEvent(5)); },
         {"puzzle_coll_piece_got: " + p + "picture_id=i:5, level_num=i:8"},
         {"SendEvent puzzle_coll_piece_got {picture_id:5,level_num:8}"},
         "puzzle_coll_piece_got: 5/8"},
        {"picture finished: debug shows the level before the count",
         [](IAnalyticsService& s) { s.TrackEvent(PuzzlePictureFinishedEvent(5, 2)); },
         {"puzzle_coll_picture_finished: " + p + "picture_id=i:5, pictures_count=i:2, level_num=i:8"},
         {"SendEvent puzzle_coll_picture_finished {picture_id:5,pictures_count:2,level_num:8}"},
         "puzzle_coll_picture_finished: 5/8/2"},
        {"riddle page",
         [](IAnalyticsService& s) { s.TrackEvent(RiddlePageCompleteEvent(3)); },
         {"riddle_level_page_complete: " + p + "page=i:3, level_num=i:8"},
         {"SendEvent riddle_level_page_complete {page:3,level_num:8}"},
         "riddle_level_page_complete: 3/8"},
        {"win streak",
         [](IAnalyticsService& s) { s.TrackEvent(WinstreakStateEvent("win_streak_shown", 4)); },
         {"win_streak_shown: " + p + "levels_in_streak=i:4, level_num=i:8"},
         {"SendEvent win_streak_shown {levels_in_streak:4,level_num:8}"},
         "win_streak_shown: 4/8"},
        {"leaderboard",
         [](IAnalyticsService& s) { s.TrackEvent(LeaderboardStateEvent("leaderboard_over", 120, 3, 9)); },
         {"leaderboard_over: " + p +
          "leaderboard_score=i:120, leaderboard_place=i:3, competition_index=i:9, level_num=i:8"},
         {"SendEvent leaderboard_over "
          "{leaderboard_score:120,leaderboard_place:3,competition_index:9,level_num:8}"},
         "leaderboard_over: 120/3/9/8"},
    });
}

}  // namespace

namespace {

// An ad record without its waterfall is reported as a failure, and no ad
// event is built from it.
TEST(AdEventsWithoutWaterfallTest, AreReportedNotSent)
{
    // No facts or clock are set, unlike in RunTable, because this test compares no parameter
    // values.
    analyticstest::TestPlatform test;
    test.lumeno.initialized = true;
    FirebaseEventBuilder::SetFirebaseReady();
    AnalyticsService service("v1", "v0");
    GameEventHandlers::RegisterAll(service);
    Models::MediationAdInfo info = AdInfo();
    // The loaded event takes its latency and response count from the waterfall, so with the
    // optional empty there is nothing to fill them from.
    info.waterfall.reset();
    Models::MediationErrorInfo error{204, "no fill", std::nullopt};

    eng::LogCapture log;
    service.TrackEvent(AdLoadedEvent(AdType::Banner, "unit1", info));
    service.TrackEvent(AdLoadFailedEvent(AdType::Rewarded, "unit1", error));
    // Both records have to be reported, so the count is exactly 2. The std::runtime_error shows up
    // only in the log: if it left TrackEvent, the first call would end the test and the second
    // record would never be tracked.
    EXPECT_EQ(log.Count("Failure while tracking firebase event: std::runtime_error: The mediation record has "
                        "no waterfall"),
              2u);
    // Looks for the two names instead of expecting an empty list, so other events sent meanwhile
    // do not matter. What counts is that neither ad event goes out half filled.
    for (const auto& event : test.analytics.Events()) {
        EXPECT_NE(event.name, "ad_load_ok");
        EXPECT_NE(event.name, "ad_load_failed");
    }
}

}  // namespace
