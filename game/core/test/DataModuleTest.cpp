/*
 * Builds a DataModule on an in-memory store and watches how it creates, loads and reports its
 * records. ModuleInit asks the current GameAreas for a factory per record, runs the factories in a
 * fixed order and loads a record right after creating it where its step says so. Later factories
 * receive the module and may read records made earlier. Old saves are migrated before the profile
 * reads them. Areas, currency events and the store are global, so the fixture resets them after
 * each test.
 */
#include "game/core/DataModule.h"

#include "game/core/DataEvents.h"
#include "game/core/GameAreas.h"
#include "game/core/PlaceholderRecord.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Game::Data::DataModule;
using Game::Data::PlaceholderRecord;
using Game::Data::PlayerData;
using Game::Data::SavedRecord;
using Record = DataModule::Record;

namespace {

// A feature record that writes what happens to it into a shared journal.
class JournalRecord : public SavedRecord {
public:
    // The journal is held by reference, so it has to outlive the module that owns these records;
    // the test declares it before the module for that reason.
    JournalRecord(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal)
    {
        m_journal.push_back(m_name);
    }
    void LoadData() override { m_journal.push_back(m_name + ".LoadData"); }
    // Gives the shop's factory something to read from a record that was created before it.
    std::vector<int> plantList = {4, 7};

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class DataModuleTest : public testing::Test {
protected:
    void SetUp() override { eng::SettingsStore::Main().OpenInMemory(); }
    void TearDown() override
    {
        // Factories set by a test capture its local variables by reference, so they must not stay
        // registered once the test has ended.
        Core::Startup::GameAreas::ResetDefault();
        // The currency subscriber refers to the test's journal in the same way and has to go too.
        PlayerData::Events().currencyAmount.Clear();
        eng::SettingsStore::Main().OpenInMemory();
    }
};

TEST_F(DataModuleTest, RecordsAreCreatedAndLoadedInTheFixedOrder)
{
    std::vector<std::string> journal;
    // The report goes into the same journal as the records, so its place in the list proves that
    // it is sent after the last record was created and loaded. A new store gives 1000 soft and 0
    // hard.
    PlayerData::Events().currencyAmount.Subscribe([&](const PlayerData& data, std::string_view trigger,
                                                      std::string_view) {
        journal.push_back(eng::Str("report ", trigger, " ", data.SoftCurrency(), "/", data.HardCurrency()));
    });
    std::vector<int> plantListSeenByShop;
    // Record values run from 0 without gaps, so the index can be cast and each record gets a
    // journaling factory, including the one the core normally makes itself.
    for (std::size_t i = 0; i < DataModule::kRecordCount; ++i) {
        const auto record = static_cast<Record>(i);
        Core::Startup::GameAreas::Current().SetRecord(
            record, [&, record](const DataModule& module) -> std::unique_ptr<SavedRecord> {
                if (record == Record::ShopData) {
                    // Works only if PlantsData is already stored in the module when ShopData is
                    // created. If the two were swapped, GetAs would have no plants record to
                    // return.
                    plantListSeenByShop = module.GetAs<JournalRecord>(Record::PlantsData)->plantList;
                }
                return std::make_unique<JournalRecord>(std::string(DataModule::RecordName(record)), journal);
            });
    }
    DataModule module;
    module.ModuleInit();

    // A name without a following LoadData line, such as WhileAwayData, belongs to a record that is
    // created but not loaded by the module. Creation and loading alternate record by record; they
    // are not two separate passes. The enumerator LeaderData appears under the name
    // LeaderboardData.
    const std::vector<std::string> expected = {"PlantsData",
                                               "PlantsData.LoadData",
                                               "BallsData",
                                               "BallsData.LoadData",
                                               "LeaderboardData",
                                               "LeaderboardData.LoadData",
                                               "ShopData",
                                               "ShopData.LoadData",
                                               "WhileAwayData",
                                               "BonusChestData",
                                               "BonusChestData.LoadData",
                                               "ChestKeysData",
                                               "ChestKeysData.LoadData",
                                               "NotificationsData",
                                               "NotificationsData.LoadData",
                                               "LevelShopData",
                                               "LevelShopData.LoadData",
                                               "BonusLevelsData",
                                               "BonusLevelsData.LoadData",
                                               "PinsData",
                                               "PinsData.LoadData",
                                               "PinAndBallsShopData",
                                               "PinAndBallsShopData.LoadData",
                                               "TutorData",
                                               "TutorData.LoadData",
                                               "PerformanceData",
                                               "PerformanceData.LoadData",
                                               "NoAdsData",
                                               "NoAdsWithRewardsData",
                                               "DailyChallengeData",
                                               "UpdateRewardData",
                                               "PlantCollectionData",
                                               "RoomsData",
                                               "PlantsFromGameplayData",
                                               "RewardedPlantData",
                                               "HardShopData",
                                               "DailyBonusData",
                                               "SequenceOfferData",
                                               "BallEffectsData",
                                               "BallEffectsData.LoadData",
                                               "PuzzleCollectionData",
                                               "WinStreakData",
                                               "RiddleSaveData",
                                               "report gamestart 1000/0"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(plantListSeenByShop, (std::vector<int>{4, 7}));
    EXPECT_NE(module.GetAs<JournalRecord>(Record::LeaderData), nullptr);
    EXPECT_EQ(module.GetModuleId(), "Game.Data.DataModule");
}

TEST_F(DataModuleTest, MissingFeaturesGetNamedPlaceholders)
{
    // A factory that returns null is logged and then treated like a missing one, so TutorData
    // still gets a placeholder in the loop below.
    Core::Startup::GameAreas::Current().SetRecord(Record::TutorData,
                                                  [](const DataModule&) { return nullptr; });
    eng::LogCapture log;
    DataModule module;
    module.ModuleInit();
    EXPECT_TRUE(log.Contains("The factory of TutorData made no record"));

    // Holds the last creation index plus one. The indices are unsigned and may start at 0, so
    // comparing index + 1 lets the first record pass: 0 + 1 > 0, then 1 + 1 > 1. An equal or
    // smaller index would mean that records were created out of order.
    std::uint64_t previous = 0;
    for (const DataModule::CreationStep& step : DataModule::CreationOrder()) {
        SCOPED_TRACE(DataModule::RecordName(step.record));
        if (step.record == Record::PerformanceData) {
            // The core's own record.
            EXPECT_NE(module.PerformanceData(), nullptr);
            continue;
        }
        auto* placeholder = module.GetAs<PlaceholderRecord>(step.record);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->RecordName(), DataModule::RecordName(step.record));
        // Placeholders follow the same load flag as real records: one load where the step asks for
        // it, otherwise none.
        EXPECT_EQ(placeholder->LoadCount(), step.loads ? 1 : 0);
        EXPECT_GT(placeholder->CreationIndex() + 1, previous);
        previous = placeholder->CreationIndex() + 1;
    }
    EXPECT_EQ(DataModule::RecordName(Record::LeaderData), "LeaderboardData");
}

TEST_F(DataModuleTest, OldSavesAreMigratedBeforeTheProfileReadsThem)
{
    auto& store = eng::SettingsStore::Main();
    // There is an old key but no version key, so the store is taken for a legacy save and goes
    // through the whole migration.
    store.SetInt("CurrentLevel", 30);
    store.SetString("ProfileSoftCurrency", "300");
    store.SetString("SoftCurrency_Provence", "200");
    store.SetInt("UserLevel", 30);
    DataModule module;
    module.ModuleInit();
    // The migration joins both purses, 300 + 200. A profile that read the store first would show
    // 300.
    EXPECT_EQ(module.PlayerData().SoftCurrency(), 500.0);
    EXPECT_EQ(module.PlayerData().UserLevel(), 30);
    EXPECT_TRUE(module.PlayerData().IsRateUsShown());
    EXPECT_EQ(store.GetInt("DataModuleDataVersion"), 2);
}

TEST_F(DataModuleTest, DataEventsReachTheirSubscribersOnly)
{
    using Events::DataEvents::DataEvents;
    int balls = 0;
    // The event channel is static and outlives this test, so the id is kept to remove the handler,
    // which refers to the local counter.
    const auto id = DataEvents::OnBallsDataChanged().Subscribe([&] { ++balls; });
    DataEvents::SendPlantsDataChangedEvent();
    DataEvents::SendBallsDataChangedEvent();
    DataEvents::OnBallsDataChanged().Unsubscribe(id);
    DataEvents::SendBallsDataChangedEvent();
    // Only the first balls event counts: the plants event uses another channel, and the second
    // balls event comes after the unsubscribe.
    EXPECT_EQ(balls, 1);
}

}  // namespace
