/*
 * Gives access to feature records that may or may not be installed, without making callers test
 * for null. Each record accessor asks the data module for its record through Installed and falls
 * back to a neutral default object when there is no data module or no matching record. The
 * defaults report "nothing selected, nothing earned" and ignore updates. The two signals stand
 * apart from the records and exist whether or not a feature is installed.
 */
#include "game/core/FeatureRecords.h"

#include "game/core/DataModule.h"
#include "game/core/Modules.h"

namespace Game::Data {

namespace {

struct DefaultSkin final : ISelectedBallSkin {
    std::int32_t ActiveBall() const override { return 0; }
};
struct DefaultPin final : ISelectedPinSkin {
    std::int32_t ActivePin() const override { return 0; }
};
// The count is 0 and the level is -1, a number that no zero-based level index can equal.
struct DefaultChestKeys final : IChestKeysRecord {
    int ChestKeysCount() const override { return 0; }
    int LastLevelChestKey() const override { return -1; }
};
struct DefaultPuzzle final : IPuzzleCollectionRecord {
    bool ShouldGivePuzzlePieceOnLevel() const override { return false; }
};
// As with the chest keys, -1 stands for no current level, while the page index stays at a usable
// 0.
struct DefaultRiddle final : IRiddleRecord {
    int PageIndex() const override { return 0; }
    int CurrentLevelIndex() const override { return -1; }
};
// Completed levels are ignored and a failed one returns false, so callers can report results
// without knowing whether the feature is there.
struct DefaultWinStreak final : IWinStreakRecord {
    void LevelCompleted() override {}
    bool LevelFailed() override { return false; }
};
struct DefaultChallenge final : IDailyChallengeRecord {
    void ChallengeDayCompleted(int, int, bool) override {}
};
struct DefaultEffects final : IBallEffectsRecord {
    std::string ActiveEffectTemplate() const override { return {}; }
};

struct DefaultPlantsFromLevels final : IPlantsFromLevelsRecord {
    void LevelCompleted() override {}
    bool IsUnlockingPlantAfterThisLevel() const override { return false; }
};

template <class I, class D>
I& Installed(DataModule::Record record)
{
    static D fallback;
    // The lookup is repeated on each call, so a record installed later is picked up by the next
    // one. A reference kept from an earlier call may still point to the fallback.
    if (const DataModule* data = Core::Modules::DataModule()) {
        if (I* installed = data->GetAs<I>(record)) {
            return *installed;
        }
    }
    return fallback;
}

}  // namespace

const ISelectedBallSkin& FeatureRecords::BallsData()
{
    return Installed<ISelectedBallSkin, DefaultSkin>(DataModule::Record::BallsData);
}

const ISelectedPinSkin& FeatureRecords::PinsData()
{
    return Installed<ISelectedPinSkin, DefaultPin>(DataModule::Record::PinsData);
}

const IChestKeysRecord& FeatureRecords::ChestKeysData()
{
    return Installed<IChestKeysRecord, DefaultChestKeys>(DataModule::Record::ChestKeysData);
}

const IPuzzleCollectionRecord& FeatureRecords::PuzzleCollectionData()
{
    return Installed<IPuzzleCollectionRecord, DefaultPuzzle>(DataModule::Record::PuzzleCollectionData);
}

// Returned as mutable, unlike the read-only records, because callers report level results through
// it.
IWinStreakRecord& FeatureRecords::WinStreakData()
{
    return Installed<IWinStreakRecord, DefaultWinStreak>(DataModule::Record::WinStreakData);
}

IDailyChallengeRecord& FeatureRecords::DailyChallengeData()
{
    return Installed<IDailyChallengeRecord, DefaultChallenge>(DataModule::Record::DailyChallengeData);
}

const IBallEffectsRecord& FeatureRecords::BallEffectsData()
{
    return Installed<IBallEffectsRecord, DefaultEffects>(DataModule::Record::BallEffectsData);
}

eng::Signal<>& FeatureRecords::OnBallEffectChanged()
{
    // The signal is created on the first call and shared afterwards, so senders and subscribers
    // meet on the same object.
    static eng::Signal<> signal;
    return signal;
}

const IRiddleRecord& FeatureRecords::RiddleSaveData()
{
    return Installed<IRiddleRecord, DefaultRiddle>(DataModule::Record::RiddleSaveData);
}

IPlantsFromLevelsRecord& FeatureRecords::PlantsFromGameplayData()
{
    return Installed<IPlantsFromLevelsRecord, DefaultPlantsFromLevels>(
        DataModule::Record::PlantsFromGameplayData);
}

eng::Signal<bool>& FeatureRecords::OnWinStreakLayoutClose()
{
    static eng::Signal<bool> signal;
    return signal;
}

}  // namespace Game::Data
