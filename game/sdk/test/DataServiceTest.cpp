/*
 * Checks the service that keeps start-up facts in the settings store and reads the SDK sections of
 * the installed game configuration. Constructing a DataService is what starts a session: it
 * decides whether this is a first start and raises the session number. The tests therefore play a
 * restart by building another instance on the same store. A first start is settled once it is
 * marked as reported, or once the optional query says that its event was kept.
 */
#include "game/sdk/DataService.h"

#include "game/core/RemoteGameConfig.h"

#include "TempDir.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <memory>

namespace {

using Services::DataService;

class DataServiceTest : public ::testing::Test {
protected:
    void SetUp() override { store.OpenInMemory(); }
    // The configuration is shared by the whole process; left in place, it would break the next
    // test that expects the defaults.
    void TearDown() override { Game::Config::LumenoConfig::SetCurrent(nullptr); }

    static void SetConfig(const nlohmann::json& gameConfig)
    {
        auto config = std::make_shared<Game::Config::RemoteGameConfig>();
        config->Overlay(gameConfig);
        Game::Config::LumenoConfig::SetCurrent(config);
    }

    eng::SettingsStore store;
};

TEST_F(DataServiceTest, FirstStartStoresTheVersionAndLaterStartsKeepIt)
{
    struct Case {
        const char* firstVersion;
        const char* laterVersion;
    };
    for (const Case c : {Case{"1.2", "1.3"}, Case{"", "2.0"}}) {
        SCOPED_TRACE(c.firstVersion);
        // Makes the case a new installation, with no mark or session number from the case before.
        store.DeleteAll();
        DataService first(c.firstVersion, store);
        EXPECT_TRUE(first.IsFirstGameStart());
        EXPECT_EQ(first.InitialConfigVersion(), c.firstVersion);
        EXPECT_EQ(first.CurrentConfigVersion(), c.firstVersion);
        EXPECT_EQ(first.SessionSerialNumber(), 1);
        EXPECT_FALSE(first.FirstGameStartMarked()) << "marked only once the event is kept";
        // Without this mark the next instance would count as a first start again.
        first.MarkFirstGameStartReported();

        const DataService later(c.laterVersion, store);
        EXPECT_FALSE(later.IsFirstGameStart());
        // The initial version is the stored one and the current version is the one passed in:
        // after 1.2 and then 1.3 they read 1.2 and 1.3.
        EXPECT_EQ(later.InitialConfigVersion(), c.firstVersion);
        EXPECT_EQ(later.CurrentConfigVersion(), c.laterVersion);
        EXPECT_EQ(later.SessionSerialNumber(), 2);
    }
}

TEST_F(DataServiceTest, AFirstStartEndedBeforeItsMarkIsReportedAgainOnlyWhenItsEventWasLost)
{
    // Ended before the event was kept: the next start is a first start again.
    {
        // Destroyed without a mark, which is how a process killed early leaves the store.
        const DataService killed("1.0", store);
    }
    // The query answers whether the event was kept. As it was not, the first start is repeated and
    // 1.1 replaces 1.0 as the initial version.
    DataService again("1.1", store, [] { return false; });
    EXPECT_TRUE(again.IsFirstGameStart());
    EXPECT_EQ(again.InitialConfigVersion(), "1.1");

    // Ended after the event was kept, before the mark: marked now, not reported again.
    store.DeleteAll();
    eng::LogCapture log;
    // The store has no mark but the event is known, so the constructor writes the mark itself and
    // this start is not a first one.
    const DataService repaired("1.2", store, [] { return true; });
    EXPECT_FALSE(repaired.IsFirstGameStart());
    EXPECT_TRUE(repaired.FirstGameStartMarked());
    EXPECT_TRUE(log.Contains("not reported again"));
    // Counts the calls of the query, which would answer true if it were asked.
    int asked = 0;
    const DataService later("1.3", store, [&] { return ++asked > 0; });
    EXPECT_FALSE(later.IsFirstGameStart());
    EXPECT_EQ(later.InitialConfigVersion(), "1.2");
    EXPECT_EQ(asked, 0) << "with the mark in place the event log is not read";
}

TEST_F(DataServiceTest, SessionCounterStaysWithinRangeAndIsFlushed)
{
    pbtest::TempDir dir;
    // Replaces the in-memory store from SetUp, so the flush check below is made on a store backed
    // by a file.
    ASSERT_TRUE(store.Open(dir / "settings.db"));
    struct Case {
        int stored;
        int next;
    };
    // The number stops at INT_MAX, since adding one more would overflow. A negative number counts
    // as no sessions, so -5 gives 1, while 41 gives 42.
    for (const Case c : {Case{INT_MAX, INT_MAX}, Case{INT_MAX - 1, INT_MAX}, Case{-5, 1}, Case{41, 42}}) {
        SCOPED_TRACE(c.stored);
        // Must come before the construction, because the constructor reads this number and stores
        // the next one.
        store.SetInt(DataService::kSessionNumberKey, c.stored);
        DataService service("1", store);
        EXPECT_EQ(service.SessionSerialNumber(), c.next);
        EXPECT_EQ(store.GetInt(DataService::kSessionNumberKey), c.next);
        EXPECT_FALSE(store.HasUnflushedChanges());
    }
    // The last case left 42, so this instance starts at 43 and the call below moves it to 44.
    DataService service("1", store);
    const int current = service.SessionSerialNumber();
    // The condition keeps the test's own addition from overflowing.
    EXPECT_EQ(service.GenerateNextSessionSerialNumber(), current == INT_MAX ? INT_MAX : current + 1);
    EXPECT_EQ(service.SessionSerialNumber(), store.GetInt(DataService::kSessionNumberKey));
}

TEST_F(DataServiceTest, ConfigurationSectionsReadTheInstalledRecord)
{
    // Built before a configuration is installed: the getters look up the current one when called,
    // so this instance sees later changes.
    const DataService service("1", store);
    // Nothing installed, then a configuration without the SDK sections: the defaults.
    for (const nlohmann::json& gameConfig :
         {nlohmann::json(), nlohmann::json{{"adConfig", {{"adSlots", {}}}}}}) {
        // The null entry stands for no configuration at all, so nothing is installed in that
        // round.
        if (!gameConfig.is_null()) {
            SetConfig(gameConfig);
        }
        EXPECT_EQ(service.SessionTracking().minimalGapBetweenSessions, 120);
        EXPECT_FALSE(service.AdConfig().adSlots.amazonVideoInterstitialEnabled);
        EXPECT_TRUE(service.AdConfig().adSlots.interEnabled);
        EXPECT_FALSE(service.AnrWatchdogConfig().enabled);
        EXPECT_EQ(service.AnrWatchdogConfig().timeout, 9999);
        EXPECT_TRUE(service.CmpConfig().enabled);
        EXPECT_TRUE(service.CpaEvents().empty());
    }

    // The timeout has the wrong type on purpose. That field alone falls back to 9999, while
    // enabled from the same section is taken.
    SetConfig({{"sessionTracking", {{"minimalGapBetweenSessions", 30}}},
               {"anrWatchdog", {{"enabled", true}, {"timeout", "soon"}}},
               {"cmp", {{"enabledForEmptyIdfa", false}}},
               {"cpaEvents", {{{"type", "level_count"}, {"value", 3}, {"eventKey", "abc"}}}},
               {"startInter", 8}});
    EXPECT_EQ(service.SessionTracking().minimalGapBetweenSessions, 30);
    EXPECT_TRUE(service.AnrWatchdogConfig().enabled);
    EXPECT_EQ(service.AnrWatchdogConfig().timeout, 9999);
    EXPECT_FALSE(service.CmpConfig().enabledForEmptyIdfa);
    ASSERT_EQ(service.CpaEvents().size(), 1u);
    EXPECT_EQ(service.CpaEvents()[0].eventKey, "abc");
    EXPECT_EQ(service.GameConfig().startInter, 8);
}

}  // namespace
