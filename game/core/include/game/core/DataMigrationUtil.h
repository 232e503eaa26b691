#pragma once

#include "game/core/MigrationRecords.h"

namespace Game::Data {

// Brings saves of older releases up to the current layout, once, before any
// record reads its keys. Layouts: -1 legacy (two soft-currency purses), 0
// shelf greenhouse, 1 greenhouse without rooms, 2 current (rooms). The
// version is stored under "DataModuleDataVersion". Main thread only.
class DataMigrationUtil {
public:
    static constexpr int kCurrentVersion = 2;

    // Runs the steps from the stored version up to the current one, then
    // stores the current version and flushes. A fresh install runs no step;
    // a newer version is logged and left alone; a version below -1 (a
    // corrupt store) is taken as the legacy layout.
    static void TryMigrateData(MigrationRecords& records);
    // True when "CurrentLevel" is absent: no legacy save exists.
    static bool IsFreshUser();
    // Runs the one step that leaves fromVersion.
    static void MigrateData(int fromVersion, MigrationRecords& records);

    // Legacy: the two soft-currency purses become one.
    static void MigrateFromLegacyData();
    // Shelves are opened by the old greenhouse level; removed plant kinds go.
    static void MigrateFrom0(MigrationRecords& records);
    static void MigratePlants(MigrationRecords& records);
    // Grown plants move into rooms and a compensation is paid in both currencies.
    static void MigrateToNewMeta(MigrationRecords& records);
    static void NewMetaMigrationSaveBackup();
    static void NewMetaMigrationGiveMoney(int plantTypesCount, int maxStagePlantsCount);
};

}  // namespace Game::Data
