#pragma once

#include "game/rooms/RiddleEventConfig.h"

#include "game/core/FeatureRecords.h"
#include "game/core/SavedRecord.h"

#include <functional>
#include <optional>
#include <string>

namespace Game::Data {

// The state of one riddle slot; stored as its number.
enum class RiddleState : int { locked = 0, unlocked = 1, failed = 2, completed = 3 };

// One slot as the page shows it (computed on each read, never stored): its
// state and the shown level number (user level + 1) at which its row opens.
struct RiddleData {
    RiddleState state = RiddleState::locked;
    int unlockLevel = 0;
};

// The riddle event's progress. A page has nine slots in three rows of
// three; the first row is open from the start, each further row opens
// unlockInterval levels after the one before. Every value lives in the
// stored settings and is read on each use: "RiddleState_<slot>",
// "RiddlePageIndex", "RiddleLevelIndex", "RiddlePageUnlockLevel",
// "RiddleIntoShown", "RiddleFreeRestart". Main thread only.
class RiddleSaveData : public SavedRecord, public IRiddleRecord {
public:
    static constexpr int kSlots = 9;
    static constexpr int kRowSize = 3;

    struct Sources {
        // The player's level (0-based); 0 when unset.
        std::function<int()> userLevel;
        // The configuration section; the current configuration's when unset.
        std::function<std::optional<Config::RiddleEventConfig>()> config;
        // Whether this is a debug device; the debug panel's free restart
        // counts only there. False when unset.
        std::function<bool()> debugDevice;
    };

    explicit RiddleSaveData(Sources sources);

    // The event is on and the player has reached unlockLevel.
    bool IsRiddleEnabled() const;
    bool IsIntroShown() const;
    void SetIntroShown(bool shown);
    int PageIndex() const override;
    void SetPageIndex(int page);
    int CurrentLevelIndex() const override;
    void SetCurrentLevelIndex(int slot);
    // The current page's base unlock level; the first read fixes it at the
    // larger of unlockLevel and the player's level.
    int PageUnlockLevel() const;
    void SetPageUnlockLevel(int level);
    bool IsPageComplete() const { return CompleteCount() > kSlots - 1; }
    // Slots whose stored state is completed.
    int CompleteCount() const;
    RiddleData GetRiddleData(int slot) const;
    void SetRiddleState(int slot, RiddleState state);
    // Back to a fresh page (first row open), one page on, its base two
    // intervals higher.
    void SetNextPage();
    // The in-level restart is free (the debug panel's switch, honoured on
    // debug devices only).
    bool IsFreeRestart() const;
    // The riddle number shown for a slot of the current page, from 1.
    int RiddleNumber(int slot) const { return PageIndex() * kSlots + slot + 1; }

    // Set when the player leaves a riddle level, so that the next level's
    // HUD opens the page again; never stored.
    bool NeedOpenRiddle = false;
    // Set when a riddle level was won: the reopened page then fills its bar
    // by that riddle. Leaving a level unwon reopens the page without it.
    bool NeedAnimateProgress = false;

    static std::string StateKey(int slot);

private:
    std::optional<Config::RiddleEventConfig> CurrentConfig() const;
    int UserLevel() const;

    Sources m_sources;
};

}  // namespace Game::Data
