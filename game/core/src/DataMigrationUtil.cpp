/*
 * Brings saved data up to the current version at start-up. The stored version selects the first
 * step, and the steps then run one after another, each starting from the layout the previous one
 * left. Scalar values are read and written through the save module, while plants and rooms go
 * through the records object passed in. The last step trims the plant collection, moves plants
 * into rooms and pays a compensation, after copying the old plants and soft balance to backup
 * keys. The new version is stored once the steps have run.
 */
#include "game/core/DataMigrationUtil.h"

#include "game/core/LumenoConfig.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace Game::Data {

using Core::Save::SaveModule;

namespace {

std::string StoredTextOrEmpty(std::string_view key)
{
    return SaveModule::HasKey(key) ? SaveModule::GetString(key) : std::string();
}

constexpr std::string_view kChannel = "data";
constexpr std::string_view kVersionKey = "DataModuleDataVersion";
constexpr std::string_view kSoftCurrencyKey = "ProfileSoftCurrency";
constexpr std::string_view kHardCurrencyKey = "ProfileHardCurrency";
// Also assumed when no version key is stored.
constexpr int kLegacyVersion = -1;
constexpr double kLegacyPurseDefault = 1000.0;
// Plant kinds the shelf greenhouse had and the current one does not.
constexpr int kPlantStrelitzia = 12;
constexpr int kPlantProtea = 13;
// Plants grown past this stage count towards the compensation.
constexpr int kCompensatedStage = 15;

// A legacy purse: its stored text, or 1000 when empty or absent. Text that is
// not a number is logged and also counts as 1000, so start-up goes on.
double ReadLegacyPurse(std::string_view key)
{
    const std::string text = StoredTextOrEmpty(key);
    if (text.empty()) {
        return kLegacyPurseDefault;
    }
    double value = 0.0;
    if (!SaveModule::TryParseDouble(text, value)) {
        // The quoted text is cut to 40 characters to keep a corrupt value from flooding the log.
        eng::LogError(kChannel, eng::Str("The legacy balance ", key, " is not a number (\"",
                                         text.substr(0, 40), "\"); 1000 is used"));
        return kLegacyPurseDefault;
    }
    return value;
}

// Entry min(count, last index); an empty list pays nothing.
std::int64_t CompensationEntry(const std::vector<std::int32_t>& table, int count)
{
    if (table.empty()) {
        return 0;
    }
    // For a table of 0, 100, 300 a count of 5 is cut to index 2 and pays 300; a negative count
    // uses index 0.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), table.size() - 1);
    return table[index];
}

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool DataMigrationUtil::IsFreshUser()
{
    return !SaveModule::HasKey("CurrentLevel");
}

void DataMigrationUtil::TryMigrateData(MigrationRecords& records)
{
    int version = SaveModule::HasKey(kVersionKey) ? SaveModule::GetInt(kVersionKey) : kLegacyVersion;
    if (version == kCurrentVersion) {
        return;
    }
    if (version > kCurrentVersion) {
        // Newer data is left untouched, version key included.
        eng::LogInfo(kChannel,
                     eng::Str("Cannot downgrade from a higher version. ", version, " -> ", kCurrentVersion));
        return;
    }
    if (version < kLegacyVersion) {
        // One step per missing version would be billions of steps for a corrupt value.
        eng::LogError(kChannel,
                      eng::Str("The stored data version ", version,
                               " is not a known layout; the data are migrated as the legacy layout"));
        version = kLegacyVersion;
    }
    // A fresh user has nothing to convert and only gets the version stamp. Running the legacy step
    // would read both missing purses as 1000 and grant 2000.
    if (!(version == kLegacyVersion && IsFreshUser())) {
        // Each pass lifts the data by one version, so data at version 0 goes through case 0 and
        // then the cases after it.
        for (int from = version; from < kCurrentVersion; ++from) {
            MigrateData(from, records);
        }
    }
    // Stored after the steps, so the data is not marked as current before they have run.
    SaveModule::SaveInt(kVersionKey, kCurrentVersion, true);
    SaveModule::ForceFlushChanges();
}

void DataMigrationUtil::MigrateData(int fromVersion, MigrationRecords& records)
{
    switch (fromVersion) {
        case -1:
            MigrateFromLegacyData();
            break;
        case 0:
            MigrateFrom0(records);
            break;
        case 1:
            MigrateToNewMeta(records);
            break;
        default:
            eng::LogError(kChannel,
                          eng::Str("No migration is defined to update from the data version #", fromVersion));
            break;
    }
}

void DataMigrationUtil::MigrateFromLegacyData()
{
    // The two legacy purses are merged into one. A missing purse counts as 1000, so "250" with no
    // second purse gives 1250.
    const double first = ReadLegacyPurse(kSoftCurrencyKey);
    const double second = ReadLegacyPurse("SoftCurrency_Provence");
    SaveModule::SaveDouble(kSoftCurrencyKey, first + second, true);
    SaveModule::DeleteKey("SoftCurrency_Provence");
}

void DataMigrationUtil::MigrateFrom0(MigrationRecords& records)
{
    // Shelves 0 and 1 are unlocked for everyone, and a higher merge level adds more: level 3 opens
    // shelves 0 to 3. A missing level counts as 0.
    const int mergeLevel = SaveModule::HasKey("MergeLevel") ? SaveModule::GetInt("MergeLevel") : 0;
    SaveModule::SaveInt("ShelfUnlocked0", 1, true);
    SaveModule::SaveInt("ShelfUnlocked1", 1, true);
    if (mergeLevel >= 2) {
        SaveModule::SaveInt("ShelfUnlocked2", 1, true);
    }
    if (mergeLevel >= 3) {
        SaveModule::SaveInt("ShelfUnlocked3", 1, true);
    }
    if (mergeLevel >= 4) {
        SaveModule::SaveInt("ShelfUnlocked4", 1, true);
    }
    MigratePlants(records);
}

void DataMigrationUtil::MigratePlants(MigrationRecords& records)
{
    std::vector<MigrationRecords::Plant> plants = records.LoadPlants();
    const auto removed = std::erase_if(plants, [](const MigrationRecords::Plant& plant) {
        return plant.plantType == kPlantProtea || plant.plantType == kPlantStrelitzia;
    });
    // The plant record is written back only if something was removed.
    if (removed > 0) {
        records.Migration0OldPlantsRemoved(std::move(plants));
    }
}

// Must run before the plants and the balance are rewritten. A missing key is backed up as empty
// text.
void DataMigrationUtil::NewMetaMigrationSaveBackup()
{
    SaveModule::SaveString("UserPlantsBackup", StoredTextOrEmpty("UserPlants"), true);
    SaveModule::SaveString("ProfileSoftCurrencyBackup", StoredTextOrEmpty(kSoftCurrencyKey), true);
}

void DataMigrationUtil::MigrateToNewMeta(MigrationRecords& records)
{
    NewMetaMigrationSaveBackup();
    const std::vector<MigrationRecords::Plant> plants = records.LoadPlants();
    std::vector<MigrationRecords::Room> rooms = records.LoadRooms();
    // With no plants, or a single locked one, the plant list is emptied and the step ends here: no
    // compensation is paid and the two flags at the end are not set.
    if (plants.empty() || (plants.size() == 1 && !plants.front().unlocked)) {
        records.NewMetaMigrationPlantsUpdated({});
        return;
    }

    // Walk from the last plant to the first: locked plants go; per kind the
    // highest-stage unlocked plant is kept, kinds in the order first met.
    std::vector<MigrationRecords::Plant> kept;
    int maxStagePlantsCount = 0;
    for (auto it = plants.rbegin(); it != plants.rend(); ++it) {
        if (!it->unlocked) {
            continue;
        }
        // Counted for each unlocked plant, including duplicates dropped below: two of one kind at
        // stages 16 and 18 add 2 to the count, though only the stage 18 plant is kept.
        if (it->currentStage > kCompensatedStage) {
            ++maxStagePlantsCount;
        }
        // On equal stages the plant met first stays, which is the later one in the saved list.
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const MigrationRecords::Plant& plant) {
            return plant.plantType == it->plantType;
        });
        if (same == kept.end()) {
            kept.push_back(*it);
        } else if (it->currentStage > same->currentStage) {
            *same = *it;
        }
    }

    std::vector<MigrationRecords::Plant> greenhouse;
    for (const MigrationRecords::Plant& plant : kept) {
        // Only the first room with a free spot is considered. A plant below that room's smallest
        // stage goes to the greenhouse, even if another room has space.
        const auto room = std::find_if(rooms.begin(), rooms.end(), [](const MigrationRecords::Room& r) {
            return r.plantCount < r.spotCount;
        });
        if (room != rooms.end() && plant.currentStage >= room->smallestSpotStage) {
            records.AddPlantToRoom(static_cast<std::size_t>(room - rooms.begin()), plant.plantType,
                                   plant.currentStage, plant.addedUiStage);
            // The local count must follow the record, or the next plant would be offered the same
            // spot and a full room would still look free.
            ++room->plantCount;
        } else {
            greenhouse.push_back(plant);
        }
    }
    records.NewMetaMigrationPlantsUpdated(std::move(greenhouse));
    // Kinds are counted from the kept plants, both those placed in rooms and those left in the
    // greenhouse.
    NewMetaMigrationGiveMoney(static_cast<int>(kept.size()), maxStagePlantsCount);
    SaveModule::SaveInt("FirstTutorStep", 3, true);
    SaveModule::SaveInt("NewMetaMigration", 1, true);
}

void DataMigrationUtil::NewMetaMigrationGiveMoney(int plantTypesCount, int maxStagePlantsCount)
{
    const auto& table = Config::LumenoConfig::Current().metaMigrationConfig;
    // The entries are added as 64-bit values and clamped afterwards, so large configured amounts
    // cannot overflow int.
    const int soft = ClampToInt(CompensationEntry(table.softForPlantTypesCount, plantTypesCount) +
                                CompensationEntry(table.softForPlantMaxLevelCount, maxStagePlantsCount));
    const int hard = ClampToInt(CompensationEntry(table.hardForPlantTypesCount, plantTypesCount) +
                                CompensationEntry(table.hardForPlantMaxLevelCount, maxStagePlantsCount));
    SaveModule::SaveInt("NewMetaMigrSoft", soft, true);
    SaveModule::SaveInt("NewMetaMigrHard", hard, true);
    // The balance is replaced by the compensation; the old one stays in the backup key.
    SaveModule::SaveString(kSoftCurrencyKey, std::to_string(soft), true);
    // Unlike the soft balance, the hard balance is kept and the compensation is added to it, again
    // in 64 bits before clamping.
    const std::int64_t storedHard =
        SaveModule::HasKey(kHardCurrencyKey) ? SaveModule::GetInt(kHardCurrencyKey) : 0;
    const std::int64_t hardBalance = storedHard + hard;
    SaveModule::SaveInt(kHardCurrencyKey, ClampToInt(hardBalance), true);
}

}  // namespace Game::Data
