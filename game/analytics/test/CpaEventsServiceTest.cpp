/*
 * Checks how the CPA service turns level completions and ad impressions into attribution tokens. A
 * test gives the service a list of entries (type, limit, event key), feeds it progress and
 * compares the tokens that reach the attribution sink. Milestones are sent once and remembered by
 * a flag in the settings; the flag is written from the main-thread queue, so that queue is drained
 * before a flag is expected to be set. A second service over the same settings stands for a
 * restart.
 */
#include "game/analytics/CpaEventsService.h"

#include "game/analytics/AdShownEvent.h"
#include "game/analytics/LevelCompleteEvent.h"

#include "GameSideTestRig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace {

using Services::Analytics::CpaEvent;
using Services::Analytics::CpaEventsService;

class CpaEventsServiceTest : public analyticstest::GameSideTest {
protected:
    std::vector<std::string> Tokens() const
    {
        std::vector<std::string> tokens;
        for (const auto& event : m_test.attribution.Events()) {
            tokens.push_back(event.token);
        }
        return tokens;
    }
    // Removes nothing from the sink. It moves a mark to the end of the list, and NewTokens returns
    // what came after the mark, while Tokens still gives the full history.
    void ClearTokens() { m_sent = m_test.attribution.Events().size(); }
    std::vector<std::string> NewTokens() const
    {
        std::vector<std::string> all = Tokens();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(m_sent), all.end());
    }
    static int Flag(const std::string& key)
    {
        return eng::SettingsStore::Main().GetInt("AdjustCpaTracker.Events." + key, 0);
    }

    std::size_t m_sent = 0;
};

TEST_F(CpaEventsServiceTest, MilestonesSendOnceAndPerOccurrenceTrackersEveryTimeAcrossRestarts)
{
    const std::vector<CpaEvent> entries = {{"level_count", 5, "lvl5"},
                                           {"level_completed", 0, "lc"},
                                           {"ad_rwd_impression", 0, "rwd"},
                                           {"ad_int_count", 2, "int2"}};
    {
        auto cpa = std::make_shared<CpaEventsService>(*m_service, entries);
        m_service->SetCpaEventsService(cpa);
        // The catch-up at start sends the per-occurrence events once.
        EXPECT_EQ(NewTokens(), (std::vector<std::string>{"lc", "rwd"}));
        ClearTokens();

        m_service->TrackEvent(Services::Analytics::Events::LevelCompleteEvent(3));
        m_service->TrackEvent(Services::Analytics::Events::LevelCompleteEvent(5));
        cpa->TrackLevelComplete(5);
        cpa->TrackLevelComplete(6);
        // Level 3 gives lc, and level 5 gives lvl5 then lc, in the order of the entries. The
        // repeated 5 adds nothing, being no higher than the level before, and 6 gives one more lc.
        // lvl5 does not come again at 6 although its flag is still 0, as the queue has not been
        // drained yet.
        EXPECT_EQ(NewTokens(), (std::vector<std::string>{"lc", "lvl5", "lc", "lc"}));
        EXPECT_EQ(Flag("lvl5"), 0) << "stored only once the kept report reaches the main thread";
        eng::MainThreadQueue::Main().Drain();
        EXPECT_EQ(Flag("lvl5"), 1);
        EXPECT_EQ(CpaEventsService::MaxCompletedLevel(), 6);

        ClearTokens();
        cpa->TrackAdImpression(Services::Analytics::Models::AdType::Interstitial);
        cpa->TrackAdImpression(Services::Analytics::Models::AdType::Banner);
        cpa->TrackAdImpression(Services::Analytics::Models::AdType::Interstitial);
        cpa->TrackAdImpression(Services::Analytics::Models::AdType::Interstitial);
        cpa->TrackAdImpression(Services::Analytics::Models::AdType::Rewarded);
        // The banner sends nothing. The second interstitial reaches the limit of 2 and sends int2,
        // the third passes it without a repeat, and the rewarded ad sends rwd.
        EXPECT_EQ(NewTokens(), (std::vector<std::string>{"int2", "rwd"}));
        EXPECT_EQ(CpaEventsService::AdImpressionsInt(), 3);
        // Lets the int2 flag be stored before the restart. Without it the next service would find
        // the count of 3 past the limit and the milestone still unflagged.
        eng::MainThreadQueue::Main().Drain();
        m_service->SetCpaEventsService(nullptr);
    }
    ClearTokens();
    CpaEventsService restarted(*m_service, entries);
    // The stored level 6 and count 3 are past both limits, yet only the per-occurrence tokens
    // come: the flags hold the milestones back.
    EXPECT_EQ(NewTokens(), (std::vector<std::string>{"lc", "rwd"}));
}

TEST_F(CpaEventsServiceTest, AMilestoneTheSdkDidNotKeepIsNotFlaggedAndIsSentAgainNextStart)
{
    const std::vector<CpaEvent> entries = {{"level_count", 5, "lvl5"}};
    m_test.attribution.SetRefusingEvents(true);
    {
        CpaEventsService cpa(*m_service, entries);
        cpa.TrackLevelComplete(5);
        cpa.TrackLevelComplete(7);
        eng::MainThreadQueue::Main().Drain();
        EXPECT_EQ(Flag("lvl5"), 0);
    }
    m_test.attribution.SetRefusingEvents(false);
    // A disabled SDK does not run the attribution sink at all.
    m_test.attribution.SetEnabled(false);
    {
        CpaEventsService cpa(*m_service, entries);
        eng::MainThreadQueue::Main().Drain();
        EXPECT_EQ(Flag("lvl5"), 0);
    }
    m_test.attribution.SetEnabled(true);
    CpaEventsService cpa(*m_service, entries);
    // No level is passed in this time. The constructor finds the stored level past the limit of 5
    // and sends the milestone by itself. Refused events do not show in the sink's list, so exactly
    // one token is there.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"lvl5"}));
    eng::MainThreadQueue::Main().Drain();
    EXPECT_EQ(Flag("lvl5"), 1);
}

TEST_F(CpaEventsServiceTest, BadEntriesBecomeNoOpsWithOneExceptionEventEach)
{
    // A blank key counts as empty, type names are case-sensitive, a count limit has to be above 0,
    // and a key may have at most 64 characters, which 65 k's exceed. Only the last entry is valid.
    const std::vector<CpaEvent> entries = {
        {"level_count", 5, " "},
        {"Level_Count", 5, "ok"},
        {"ad_rwd_count", 0, "zero"},
        {"level_completed", 0, "x'); DROP TABLE settings;--"},
        {"ad_int_impression", 0, std::string(65, 'k')},
        {"", 0, "missing_type"},
        {"level_count", 1, "fine_key_1"},
    };
    CpaEventsService cpa(*m_service, entries);
    ASSERT_EQ(cpa.Trackers().size(), entries.size());
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_EQ(cpa.Trackers()[i]->EventKey(), "noop") << i;
    }
    std::vector<std::string> messages;
    for (const auto& event : m_test.analytics.Events()) {
        if (event.name == "exception") {
            for (const auto& parameter : event.parameters) {
                if (parameter.name == "causeMessage") {
                    messages.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Event key is empty",
                            "Unsupported CPA event type: Level_Count",
                            "targetLimit must be a positive number for event: zero",
                            "Event key must be 1 to 64 letters, digits or '_'",
                            "Event key must be 1 to 64 letters, digits or '_'",
                            "Unsupported CPA event type: ",
                        }));
    EXPECT_TRUE(m_log.Contains("Failure while setup CPA event tracker @ Level_Count"));
    // A valid level_completed entry sends its token at start, so the empty list shows that the one
    // with the bad key does nothing.
    EXPECT_TRUE(Tokens().empty());
    cpa.TrackLevelComplete(1);
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"fine_key_1"}));
}

TEST(CpaEventParse, ReadsEntriesCapsTheirNumberAndToleratesBadShapes)
{
    eng::Log::SetStderrEnabled(false);
    nlohmann::json list = nlohmann::json::array();
    list.push_back({{"type", "level_count"}, {"value", 5}, {"eventKey", "abc"}});
    list.push_back({{"type", 3}, {"value", "x"}, {"eventKey", nullptr}});
    list.push_back(7);
    for (int i = 0; i < 200; ++i) {
        list.push_back({{"type", "level_completed"}, {"eventKey", "k"}});
    }
    eng::LogCapture log;
    // 203 elements go in and kMaxEntries come out. A null eventKey and a missing value are not
    // reported as wrong types; they just leave the default. The bare 7 keeps its place as an entry
    // made of defaults.
    const auto entries = CpaEvent::ParseList(list);
    // Each entry with rejected fields is named; its fields keep their defaults.
    EXPECT_EQ(log.Count("cpaEvents["), 2u);
    EXPECT_TRUE(log.Contains("cpaEvents[1]: type, value of the wrong type"));
    EXPECT_TRUE(log.Contains("cpaEvents[2]: not an object"));
    ASSERT_EQ(entries.size(), CpaEvent::kMaxEntries);
    EXPECT_EQ(entries[0].type + "|" + std::to_string(entries[0].value) + "|" + entries[0].eventKey,
              "level_count|5|abc");
    EXPECT_EQ(entries[1].type + "|" + std::to_string(entries[1].value) + "|" + entries[1].eventKey, "|0|");
    EXPECT_EQ(entries[2].type, "");
    EXPECT_TRUE(CpaEvent::ParseList(nlohmann::json::object()).empty());
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
