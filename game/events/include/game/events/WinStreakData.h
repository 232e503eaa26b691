#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/FeatureRecords.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"

#include <functional>
#include <optional>

namespace Game::Data {

// The day's streak of normal levels won in a row, in chains of five wins; the
// fifth win of a chain opens the chain's chest. A failed level breaks the
// chain unless the player watches an advertisement to keep it. The day is
// the player's local date, stored as midnight UTC of that date; a new date
// starts again from the first chain. Main thread only.
class WinStreakData : public SavedRecord, public PaysRewards, public IWinStreakRecord {
public:
    static constexpr int LevelsInChain = 5;

    // levelCounts: the running level is a normal level that was not skipped.
    WinStreakData(std::optional<WinStreakConfig> config, std::function<int()> userLevel,
                  std::function<bool()> levelCounts);

    void CheckIsDayPassed();
    int CurrentChainIndex();
    int LevelsInChainCompleted();
    bool IsWinStreakEnabled() const;
    bool ShouldShowWinStreakWindow();
    int ChainsCount() const { return m_config ? static_cast<int>(m_config->chains.size()) : 0; }
    // The chest of a chain; empty outside the configured chains.
    const std::vector<Offers::RewardData>& ChainRewards(int chain) const;

    void LevelCompleted() override;
    bool LevelFailed() override;
    void SaveProgress();
    void SkipSavingProgress() { m_shouldShowLooseStreakPanel = false; }
    void SwitchToNextChain();

    bool ShouldShowLooseStreakPanel() const { return m_shouldShowLooseStreakPanel; }
    int LostProgressLevelsInChain() const { return m_lostProgressLevelsInChain; }

    // The screen takes the chain and its wins when it opens, and the chest
    // it offers is that chain's, even when the date changes before the claim.
    struct WindowState {
        int chain = 0;
        int wins = 0;
    };
    WindowState OpenWindow();
    // Pays the chest of the chain the window opened on (five wins reached)
    // and moves to the next chain; false (nothing paid) otherwise.
    bool ClaimChest(const RewardApplier& apply);

private:
    std::optional<WinStreakConfig> m_config;
    std::function<int()> m_userLevel;
    std::function<bool()> m_levelCounts;
    Core::Save::PlayerPrefsDatetimeValue m_lastTimeClaimed;
    Core::Save::PlayerPrefsIntValue m_chainIndex{"WinstCh", -1};
    Core::Save::PlayerPrefsIntValue m_levelsInChainCompleted{"WinstLvl", 0};
    bool m_shouldShowLooseStreakPanel = false;
    int m_lostProgressLevelsInChain = 0;
    std::optional<WindowState> m_window;
};

}  // namespace Game::Data
