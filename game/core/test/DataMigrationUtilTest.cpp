/*
 * Runs the save migration against an in-memory settings store and a fake set of plant and room
 * records. TryMigrateData reads the stored DataModuleDataVersion and brings older saves up to
 * version 2, while some tests call a single step directly. Currency, shelves and flags are checked
 * in the store, and plants and rooms through what the fake was asked to save. The store and the
 * current LumenoConfig are shared by the whole process, so the fixture resets them around the
 * tests.
 */
#include "game/core/DataMigrationUtil.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Game::Config::LumenoConfig;
using Game::Data::DataMigrationUtil;
using Plant = Game::Data::MigrationRecords::Plant;
using Room = Game::Data::MigrationRecords::Room;

namespace {

// Plays the plant and room records: returns the scripted lists and records what was saved.
class FakeMigrationRecords : public Game::Data::MigrationRecords {
public:
    std::vector<Plant> LoadPlants() override
    {
        // Counting loads lets a test tell how many migration steps read the plants, or that none
        // did.
        ++plantLoads;
        return plants;
    }
    void Migration0OldPlantsRemoved(std::vector<Plant> list) override
    {
        // Receives the plants that remain after the removal, not the ones taken out.
        removedOnMigration0 = std::move(list);
    }
    void NewMetaMigrationPlantsUpdated(std::vector<Plant> list) override { greenhouse = std::move(list); }
    std::vector<Room> LoadRooms() override { return rooms; }
    void AddPlantToRoom(std::size_t roomIndex, int plantType, int plantStage, int) override
    {
        placed.push_back({static_cast<int>(roomIndex), plantType, plantStage});
    }

    struct Placed {
        int room;
        int plantType;
        int stage;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Plant> plants;
    std::vector<Room> rooms;
    int plantLoads = 0;
    // The optional separates a save that did not happen from a save of an empty list; both
    // outcomes are expected in the tests below.
    std::optional<std::vector<Plant>> removedOnMigration0;
    std::optional<std::vector<Plant>> greenhouse;
    std::vector<Placed> placed;
};

Plant MakePlant(int plantType, int stage, bool unlocked = true)
{
    Plant plant;
    plant.plantType = plantType;
    plant.currentStage = stage;
    plant.unlocked = unlocked;
    return plant;
}

class DataMigrationUtilTest : public testing::Test {
protected:
    // Reopening in memory gives each test an empty store, so no version key is present unless the
    // test writes one.
    void SetUp() override { Store().OpenInMemory(); }
    void TearDown() override
    {
        // Drops the config a test may have installed, so its emptied tables do not reach the next
        // test.
        LumenoConfig::SetCurrent(nullptr);
        Store().OpenInMemory();
    }
    static eng::SettingsStore& Store() { return eng::SettingsStore::Main(); }

    FakeMigrationRecords records;
};

TEST_F(DataMigrationUtilTest, FreshInstallOnlyMarksTheVersion)
{
    DataMigrationUtil::TryMigrateData(records);
    EXPECT_EQ(Store().GetInt("DataModuleDataVersion"), 2);
    // With no legacy keys there is nothing to convert: the version is written, but the plants are
    // not even loaded and no purse is created.
    EXPECT_EQ(records.plantLoads, 0);
    EXPECT_FALSE(Store().HasKey("ProfileSoftCurrency"));
    // The version has to be flushed by the migration itself, without a later save.
    EXPECT_FALSE(Store().HasUnflushedChanges());

    // A changed value that survives a second call shows that a store already at version 2 is left
    // alone.
    Store().SetString("ProfileSoftCurrency", "5");
    DataMigrationUtil::TryMigrateData(records);
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "5") << "the current version runs nothing";
}

TEST_F(DataMigrationUtilTest, LegacySaveRunsEveryStepInOrder)
{
    // A key from an old save without a version key makes the store count as legacy instead of as a
    // fresh install, so the steps run from the start.
    Store().SetInt("CurrentLevel", 12);
    Store().SetString("SoftCurrency_Provence", "250.5");
    DataMigrationUtil::TryMigrateData(records);
    // 1000 for the missing purse plus 250.5; no plants, so no compensation.
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "1250.5");
    EXPECT_FALSE(Store().HasKey("SoftCurrency_Provence"));
    // No MergeLevel is stored here, and the first shelf is still opened.
    EXPECT_EQ(Store().GetInt("ShelfUnlocked1"), 1);
    EXPECT_FALSE(Store().HasKey("ShelfUnlocked2"));
    // One load comes from the plant clean-up of version 0 and one from the move into rooms.
    EXPECT_EQ(records.plantLoads, 2);
    // The greenhouse is saved even when no plants are left, so the fake sees an empty list rather
    // than no call.
    ASSERT_TRUE(records.greenhouse.has_value());
    EXPECT_TRUE(records.greenhouse->empty());
    EXPECT_FALSE(Store().HasKey("NewMetaMigrSoft"));
    EXPECT_EQ(Store().GetString("ProfileSoftCurrencyBackup"), "1250.5");
    EXPECT_EQ(Store().GetInt("DataModuleDataVersion"), 2);
}

TEST_F(DataMigrationUtilTest, ShelfGreenhouseOpensShelvesAndDropsRemovedKinds)
{
    Store().SetInt("DataModuleDataVersion", 0);
    Store().SetInt("MergeLevel", 2);
    // Kinds 12 and 13 are dropped and kind 4 stays, whatever their stages.
    records.plants = {MakePlant(4, 3), MakePlant(12, 5), MakePlant(13, 1)};
    DataMigrationUtil::MigrateFrom0(records);
    EXPECT_EQ(Store().GetInt("ShelfUnlocked2"), 1);
    // MergeLevel 2 opens shelves up to the second and no further.
    EXPECT_FALSE(Store().HasKey("ShelfUnlocked3"));
    ASSERT_TRUE(records.removedOnMigration0.has_value());
    ASSERT_EQ(records.removedOnMigration0->size(), 1u);
    EXPECT_EQ(records.removedOnMigration0->front().plantType, 4);

    FakeMigrationRecords nothingRemoved;
    nothingRemoved.plants = {MakePlant(4, 3)};
    DataMigrationUtil::MigratePlants(nothingRemoved);
    // When no plant is dropped the list is not written back at all.
    EXPECT_FALSE(nothingRemoved.removedOnMigration0.has_value());
}

TEST_F(DataMigrationUtilTest, PlantsMoveIntoRoomsAndTheCompensationIsPaid)
{
    Store().SetInt("DataModuleDataVersion", 1);
    Store().SetString("ProfileSoftCurrency", "9000");
    Store().SetInt("ProfileHardCurrency", 6);
    // Walked from the last: kind 2 (stage 3) is met first, then kind 1 keeps stage 17.
    records.plants = {MakePlant(1, 10), MakePlant(1, 17), MakePlant(5, 30, false), MakePlant(2, 3)};
    // Room index 0 takes the kind 1 plant, and kind 2 is refused since its stage 3 is below the 10
    // asked for there.
    records.rooms = {Room{0, 1, 10}, Room{0, 2, 1}};
    DataMigrationUtil::TryMigrateData(records);

    // Two kinds, one plant past stage 15: 1300 + 172 soft, 40 + 4 hard.
    EXPECT_EQ(Store().GetInt("NewMetaMigrSoft"), 1472);
    EXPECT_EQ(Store().GetInt("NewMetaMigrHard"), 44);
    // The soft purse is replaced by the compensation, not increased: 9000 goes to the backup key
    // and 1472 becomes the balance. Hard currency is added instead, 6 + 44 = 50.
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "1472");
    EXPECT_EQ(Store().GetString("ProfileSoftCurrencyBackup"), "9000");
    EXPECT_EQ(Store().GetInt("ProfileHardCurrency"), 50);
    // Kind 2 meets the first free room below its smallest stage and stays; kind 1 moves in.
    EXPECT_EQ(records.placed, (std::vector<FakeMigrationRecords::Placed>{{0, 1, 17}}));
    ASSERT_TRUE(records.greenhouse.has_value());
    // Neither the second plant of kind 1 nor the locked plant of kind 5 is carried over, which
    // leaves kind 2 alone.
    ASSERT_EQ(records.greenhouse->size(), 1u);
    EXPECT_EQ(records.greenhouse->front().plantType, 2);
    EXPECT_EQ(Store().GetInt("FirstTutorStep"), 3);
    EXPECT_EQ(Store().GetInt("NewMetaMigration"), 1);
}

TEST_F(DataMigrationUtilTest, CompensationBeyondOrWithoutTheTables)
{
    // The arguments are the number of kinds and the number of plants past stage 15. Each total is
    // the sum of one part per argument, and a count of 0 still pays its own part, 86 soft and 2
    // hard.
    DataMigrationUtil::NewMetaMigrationGiveMoney(8, 0);
    EXPECT_EQ(Store().GetInt("NewMetaMigrSoft"), 4900 + 86);
    EXPECT_EQ(Store().GetInt("NewMetaMigrHard"), 140 + 2);

    auto config = std::make_shared<LumenoConfig>();
    // One table is emptied for each currency. Soft then pays only for the 2 grown plants, 260, and
    // hard only for the 3 kinds, 60; an empty table adds nothing.
    config->metaMigrationConfig.softForPlantTypesCount.clear();
    config->metaMigrationConfig.hardForPlantMaxLevelCount.clear();
    LumenoConfig::SetCurrent(config);
    DataMigrationUtil::NewMetaMigrationGiveMoney(3, 2);
    EXPECT_EQ(Store().GetInt("NewMetaMigrSoft"), 260);
    EXPECT_EQ(Store().GetInt("NewMetaMigrHard"), 60);
}

TEST_F(DataMigrationUtilTest, CorruptVersionsNeitherHangNorCrash)
{
    struct Case {
        int stored;
        int after;
        const char* logged;
    };
    // Negative versions outside the known ones are treated as legacy saves and end at 2, while
    // versions above 2 are refused and stay as stored. The first row spells the smallest int
    // without a literal that would not fit in one; stepping up from it one version at a time would
    // take about two billion rounds.
    const Case cases[] = {
        {-2147483647 - 1, 2, "is not a known layout"},
        {-2, 2, "is not a known layout"},
        {5, 5, "Cannot downgrade from a higher version. 5 -> 2"},
        {3, 3, "Cannot downgrade from a higher version. 3 -> 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store().DeleteAll();
        // Keeps the store from looking like a fresh install, so the legacy steps have something to
        // act on.
        Store().SetInt("CurrentLevel", 1);
        Store().SetInt("DataModuleDataVersion", c.stored);
        FakeMigrationRecords fresh;
        eng::LogCapture log;
        DataMigrationUtil::TryMigrateData(fresh);
        EXPECT_EQ(Store().GetInt("DataModuleDataVersion"), c.after);
        EXPECT_EQ(log.Count(c.logged), 1u);
        EXPECT_FALSE(log.Contains("No migration is defined"));
        EXPECT_EQ(Store().HasKey("ProfileSoftCurrency"), c.after == 2)
            << "legacy steps run only when migrated";
    }
}

TEST_F(DataMigrationUtilTest, CorruptLegacyBalanceCountsAsTheDefaultPurse)
{
    Store().SetString("ProfileSoftCurrency", "12abc");
    // The comma is read as a thousands separator, so this is 1500. The unreadable purse counts as
    // 1000, which makes 2500.
    Store().SetString("SoftCurrency_Provence", "1,500");
    eng::LogCapture log;
    DataMigrationUtil::MigrateFromLegacyData();
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "2500");
    EXPECT_TRUE(log.Contains("ProfileSoftCurrency is not a number"));
}

}  // namespace
