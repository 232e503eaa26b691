#pragma once

#include "eng/core/Signal.h"

#include <cstdint>
#include <string>

namespace Game::Data {

// What the level flow and the balls read of saved records that belong to
// later areas (the shops, the chest keys, the puzzle collection, the riddle
// page, the win streak, the daily challenge). Each area's record implements
// its interface and is installed with
// GameAreas::SetRecord; until then the data module holds a placeholder and
// FeatureRecords answers with the default record below, which behaves as if
// the feature were not there. Main thread only.

// The ball skin the player selected (BallsData); default 0, the plain ball.
class ISelectedBallSkin {
public:
    virtual ~ISelectedBallSkin() = default;
    virtual std::int32_t ActiveBall() const = 0;
};

// The pin skin the player selected (PinsData); default 0, the plain pin.
class ISelectedPinSkin {
public:
    virtual ~ISelectedPinSkin() = default;
    virtual std::int32_t ActivePin() const = 0;
};

// The player's chest keys (ChestKeysData with the key group's last level);
// default: no keys held, none ever collected (-1).
class IChestKeysRecord {
public:
    virtual ~IChestKeysRecord() = default;
    virtual int ChestKeysCount() const = 0;
    virtual int LastLevelChestKey() const = 0;
};

// Whether this normal level hands out a puzzle piece (PuzzleCollectionData);
// default: never.
class IPuzzleCollectionRecord {
public:
    virtual ~IPuzzleCollectionRecord() = default;
    virtual bool ShouldGivePuzzlePieceOnLevel() const = 0;
};

// The riddle page being played (RiddleSaveData): the level loader and the
// colour schemes read it; default: the first page, no slot started (-1).
class IRiddleRecord {
public:
    virtual ~IRiddleRecord() = default;
    virtual int PageIndex() const = 0;
    virtual int CurrentLevelIndex() const = 0;
};

// The win streak (WinStreakData); default: no streak, nothing to lose.
class IWinStreakRecord {
public:
    virtual ~IWinStreakRecord() = default;
    // A normal level completed and not skipped.
    virtual void LevelCompleted() = 0;
    // A failed level: true when the streak had progress, which is now lost
    // and the win-streak screen is to be shown.
    virtual bool LevelFailed() = 0;
};

// The daily challenge calendar (DailyChallengeData); default: nothing is recorded.
class IDailyChallengeRecord {
public:
    virtual ~IDailyChallengeRecord() = default;
    // The challenge day (month number 1-12, day of the month) was won and its
    // win panel left: it counts as completed, and the calendar greets it the
    // next time it opens.
    virtual void ChallengeDayCompleted(int monthNumber, int day, bool currentMonth) = 0;
};

// The player's timed ball effect (BallEffectsData); default: none. The
// template key names the effect: its view record's effectName when the
// level's view database has one (which gives the model), else the model's
// catalogue key itself.
class IBallEffectsRecord {
public:
    virtual ~IBallEffectsRecord() = default;
    // Empty when no effect is running (none chosen, paused or expired).
    virtual std::string ActiveEffectTemplate() const = 0;
};

// The next plant the levels earn (PlantsFromGameplayData); default: no
// plant is ever earned.
class IPlantsFromLevelsRecord {
public:
    virtual ~IPlantsFromLevelsRecord() = default;
    // A normal level completed or skipped, before the player's level rises:
    // counts it and gives the plant when it is due.
    virtual void LevelCompleted() = 0;
    // Completing the level being played gives the next plant.
    virtual bool IsUnlockingPlantAfterThisLevel() const = 0;
};

class FeatureRecords {
public:
    // The installed record, or the default one while a placeholder stands.
    static const ISelectedBallSkin& BallsData();
    static const ISelectedPinSkin& PinsData();
    static const IChestKeysRecord& ChestKeysData();
    static const IPuzzleCollectionRecord& PuzzleCollectionData();
    static IWinStreakRecord& WinStreakData();
    static IDailyChallengeRecord& DailyChallengeData();
    static const IBallEffectsRecord& BallEffectsData();
    static const IRiddleRecord& RiddleSaveData();
    static IPlantsFromLevelsRecord& PlantsFromGameplayData();

    // Raised by the effects record whenever the running ball effect may have
    // changed (another one selected, paused, resumed or granted minutes), so
    // balls already in play follow it.
    static eng::Signal<>& OnBallEffectChanged();

    // Raised once when the win-streak screen closes: true when the player
    // kept the streak (and skips the level), false when it was let go.
    static eng::Signal<bool>& OnWinStreakLayoutClose();
};

}  // namespace Game::Data
