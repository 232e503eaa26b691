#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/MigrationRecords.h"
#include "game/core/PerformanceData.h"
#include "game/core/PlayerData.h"
#include "game/core/SavedRecord.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace Game::Data {

// Owns the player's saved state for the life of the process. ModuleInit
// migrates old saves, then creates and loads the profile and every feature
// record in a fixed order, then reports both balances ("gamestart").
//
// The game areas plug their records in with GameAreas::SetRecord before the
// core modules are created. A record without a factory (or whose factory
// makes none) is the core's own (PerformanceData) or else a PlaceholderRecord
// carrying the record's name.
// Main thread only.
class DataModule : public BaseControllers::BaseNonMonoModule {
public:
    // The feature records, in the module's declaration order (the profile
    // comes first and has its own accessor).
    enum class Record {
        PlantsData,
        BallsData,
        ShopData,
        WhileAwayData,
        BonusChestData,
        ChestKeysData,
        NotificationsData,
        LevelShopData,
        BonusLevelsData,
        PinsData,
        PinAndBallsShopData,
        TutorData,
        PerformanceData,
        NoAdsData,
        NoAdsWithRewardsData,
        DailyChallengeData,
        UpdateRewardData,
        PlantCollectionData,
        RoomsData,
        PlantsFromGameplayData,
        RewardedPlantData,
        HardShopData,
        DailyBonusData,
        SequenceOfferData,
        BallEffectsData,
        LeaderData,
        PuzzleCollectionData,
        WinStreakData,
        RiddleSaveData,
    };
    static constexpr std::size_t kRecordCount = 29;

    // One step of the creation order: the record, and whether its load step runs.
    struct CreationStep {
        Record record;
        bool loads;
    };

    // Constructs a record. It may read the records created before it (the
    // plant shop takes the plant list of the plant record made just before);
    // nothing else of the module is ready yet.
    using RecordFactory = std::function<std::unique_ptr<SavedRecord>(const DataModule& module)>;

    DataModule();

    void ModuleInit() override;

    Data::PlayerData& PlayerData() const { return *m_playerData; }
    // The record (a PlaceholderRecord until its feature installs a factory,
    // except for the core's own).
    // Valid from the record's creation during ModuleInit to the module's end.
    SavedRecord& Get(Record record) const { return *m_records[static_cast<std::size_t>(record)]; }
    // The record as its feature's class; nullptr while it is another class
    // (a placeholder) or not created yet.
    template <class T>
    T* GetAs(Record record) const
    {
        return dynamic_cast<T*>(m_records[static_cast<std::size_t>(record)].get());
    }

    // The device's shadow record; null while another record stands in its
    // place or before ModuleInit.
    Data::PerformanceData* PerformanceData() const
    {
        return GetAs<Data::PerformanceData>(Record::PerformanceData);
    }

    // The record's class name ("LeaderboardData" for LeaderData).
    static std::string_view RecordName(Record record);
    // The order in which ModuleInit creates the feature records, after the profile.
    static const std::array<CreationStep, kRecordCount>& CreationOrder();

private:
    std::unique_ptr<Data::PlayerData> m_playerData;
    std::array<std::unique_ptr<SavedRecord>, kRecordCount> m_records;
};

}  // namespace Game::Data
