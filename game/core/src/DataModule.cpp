/*
 * Builds the game's saved data at start-up and owns the resulting records. ModuleInit first
 * migrates the stored data, then loads the player data, and then creates the records in a fixed
 * order, loading those marked for it. A record comes from a feature's factory if one is installed,
 * otherwise from the core, and failing both a placeholder takes the slot. Once all slots are
 * filled, the player's currency amounts are announced.
 */
#include "game/core/DataModule.h"

#include "game/core/DataMigrationUtil.h"
#include "game/core/GameAreas.h"
#include "game/core/PerformanceData.h"
#include "game/core/PlaceholderRecord.h"

#include "eng/core/Log.h"

namespace Game::Data {

namespace {

constexpr std::string_view kChannel = "data";

using Record = DataModule::Record;

// Indexed by the numeric value of Record, so the names must follow the order of that enum and not
// the creation order below.
constexpr std::array<std::string_view, DataModule::kRecordCount> kRecordNames = {
    "PlantsData",
    "BallsData",
    "ShopData",
    "WhileAwayData",
    "BonusChestData",
    "ChestKeysData",
    "NotificationsData",
    "LevelShopData",
    "BonusLevelsData",
    "PinsData",
    "PinAndBallsShopData",
    "TutorData",
    "PerformanceData",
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
    "LeaderboardData",
    "PuzzleCollectionData",
    "WinStreakData",
    "RiddleSaveData",
};

// The order matters because a record may read those created before it. The flag tells whether
// ModuleInit calls LoadData right after creation; records marked false are created but not loaded
// there.
constexpr std::array<DataModule::CreationStep, DataModule::kRecordCount> kCreationOrder = {{
    {Record::PlantsData, true},
    {Record::BallsData, true},
    {Record::LeaderData, true},
    {Record::ShopData, true},
    {Record::WhileAwayData, false},
    {Record::BonusChestData, true},
    {Record::ChestKeysData, true},
    {Record::NotificationsData, true},
    {Record::LevelShopData, true},
    {Record::BonusLevelsData, true},
    {Record::PinsData, true},
    {Record::PinAndBallsShopData, true},
    {Record::TutorData, true},
    {Record::PerformanceData, true},
    {Record::NoAdsData, false},
    {Record::NoAdsWithRewardsData, false},
    {Record::DailyChallengeData, false},
    {Record::UpdateRewardData, false},
    {Record::PlantCollectionData, false},
    {Record::RoomsData, false},
    {Record::PlantsFromGameplayData, false},
    {Record::RewardedPlantData, false},
    {Record::HardShopData, false},
    {Record::DailyBonusData, false},
    {Record::SequenceOfferData, false},
    {Record::BallEffectsData, true},
    {Record::PuzzleCollectionData, false},
    {Record::WinStreakData, false},
    {Record::RiddleSaveData, false},
}};

// Stands in while the greenhouse and rooms features provide no migration
// access: there are no plants to move and nothing is written.
class NoMigrationRecords : public MigrationRecords {
public:
    // The empty list makes the plant steps stop early: nothing is removed, and the new-meta step
    // ends before it pays any compensation.
    std::vector<Plant> LoadPlants() override
    {
        eng::LogWarning(kChannel, "The plant record is not available; plants stay as saved");
        return {};
    }
    void Migration0OldPlantsRemoved(std::vector<Plant>) override {}
    void NewMetaMigrationPlantsUpdated(std::vector<Plant>) override {}
    std::vector<Room> LoadRooms() override { return {}; }
    void AddPlantToRoom(std::size_t, int, int, int) override {}
};

// The records the core builds itself; a feature may still install its own.
std::unique_ptr<SavedRecord> MakeCoreRecord(Record record)
{
    if (record == Record::PerformanceData) {
        return std::make_unique<PerformanceData>();
    }
    // Null tells ModuleInit to fall back to a placeholder.
    return nullptr;
}

}  // namespace

DataModule::DataModule() : BaseNonMonoModule("Game.Data.DataModule") {}

void DataModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();

    // Migration has to come before any loading, or the player data and records would be read from
    // values it is about to rewrite.
    if (const auto& records = Core::Startup::GameAreas::Current().migrationRecords()) {
        DataMigrationUtil::TryMigrateData(*records);
    } else {
        NoMigrationRecords none;
        DataMigrationUtil::TryMigrateData(none);
    }

    m_playerData = std::make_unique<Data::PlayerData>();
    m_playerData->LoadPlayerData();
    m_playerData->SaveInitialData();

    for (const CreationStep& step : kCreationOrder) {
        const auto index = static_cast<std::size_t>(step.record);
        std::unique_ptr<SavedRecord> record;
        if (const RecordFactory& factory = Core::Startup::GameAreas::Current().RecordFactoryOf(step.record)) {
            // The factory gets this module half built: the player data and the records earlier in
            // the order exist, while later slots are still unfilled on the first run.
            record = factory(*this);
            if (!record) {
                eng::LogError(kChannel, eng::Str("The factory of ", kRecordNames[index],
                                                 " made no record; the default is used"));
            }
        }
        if (!record) {
            record = MakeCoreRecord(step.record);
        }
        if (!record) {
            // The placeholder carries the record's name and ensures that the slot is not null when
            // it is stored and perhaps loaded below.
            record = std::make_unique<PlaceholderRecord>(kRecordNames[index]);
        }
        // Stored before loading, as later records may read it.
        m_records[index] = std::move(record);
        if (step.loads) {
            m_records[index]->LoadData();
        }
    }

    // Sent last, so that listeners can already reach every record.
    Data::PlayerData::Events().currencyAmount.Send(*m_playerData, "gamestart", "");
}

std::string_view DataModule::RecordName(Record record)
{
    return kRecordNames[static_cast<std::size_t>(record)];
}

const std::array<DataModule::CreationStep, DataModule::kRecordCount>& DataModule::CreationOrder()
{
    return kCreationOrder;
}

}  // namespace Game::Data
