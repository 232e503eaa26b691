/*
 * Keeps the daily win streak: which reward chain the player is on and how many wins it holds.
 * Progress belongs to one local calendar day, so the readers roll the day over before they return
 * a value. OpenWindow takes a snapshot of that progress, and ClaimChest later pays from the
 * snapshot and moves on to the next chain. A failed level sets the wins aside until SaveProgress
 * puts them back.
 */
#include "game/events/WinStreakData.h"

#include "game/events/EventDates.h"

#include <algorithm>

namespace Game::Data {

WinStreakData::WinStreakData(std::optional<WinStreakConfig> config, std::function<int()> userLevel,
                             std::function<bool()> levelCounts)
    : m_config(std::move(config)),
      m_userLevel(std::move(userLevel)),
      m_levelCounts(std::move(levelCounts)),
      m_lastTimeClaimed("WinstrTime", Core::DateTime::FromCalendar(2000, 1, 1))
{
}

// Any difference in date counts as a new day, including a clock set backwards. The starting date
// in 2000 makes the first call reset too.
void WinStreakData::CheckIsDayPassed()
{
    const auto today = EventDates::LocalToday();
    if (EventDates::DateOf(m_lastTimeClaimed.GetValue()) != today) {
        m_lastTimeClaimed.SetValue(EventDates::AsUtcMidnight(today));
        m_chainIndex.SetValue(0);
        m_levelsInChainCompleted.SetValue(0);
    }
}

int WinStreakData::CurrentChainIndex()
{
    CheckIsDayPassed();
    return m_chainIndex.GetValue();
}

int WinStreakData::LevelsInChainCompleted()
{
    CheckIsDayPassed();
    return m_levelsInChainCompleted.GetValue();
}

const std::vector<Offers::RewardData>& WinStreakData::ChainRewards(int chain) const
{
    static const std::vector<Offers::RewardData> kNone;
    // The shared empty list lets an out-of-range chain still return a valid reference.
    return chain >= 0 && chain < ChainsCount() ? m_config->chains[static_cast<std::size_t>(chain)] : kNone;
}

bool WinStreakData::IsWinStreakEnabled() const
{
    return m_config && m_config->enabled && (!m_userLevel || m_userLevel() >= m_config->fromLevel);
}

bool WinStreakData::ShouldShowWinStreakWindow()
{
    if (!(m_levelCounts ? m_levelCounts() : true) || !IsWinStreakEnabled()) {
        return false;
    }
    CheckIsDayPassed();
    return m_chainIndex.GetValue() < ChainsCount();
}

void WinStreakData::LevelCompleted()
{
    if (ShouldShowWinStreakWindow()) {
        CheckIsDayPassed();
        m_levelsInChainCompleted.SetValue(m_levelsInChainCompleted.GetValue() + 1);
    }
}

bool WinStreakData::LevelFailed()
{
    // The window check also rolls the day over, so yesterday's wins can't be reported as lost
    // today.
    if (!ShouldShowWinStreakWindow() || m_levelsInChainCompleted.GetValue() <= 0) {
        return false;
    }
    m_shouldShowLooseStreakPanel = true;
    m_lostProgressLevelsInChain = m_levelsInChainCompleted.GetValue();
    m_levelsInChainCompleted.Delete();
    return true;
}

void WinStreakData::SaveProgress()
{
    m_shouldShowLooseStreakPanel = false;
    m_levelsInChainCompleted.SetValue(m_lostProgressLevelsInChain);
}

void WinStreakData::SwitchToNextChain()
{
    // Must be read before CheckIsDayPassed, which overwrites the stored date.
    const bool dayPassed = EventDates::DateOf(m_lastTimeClaimed.GetValue()) != EventDates::LocalToday();
    CheckIsDayPassed();
    if (dayPassed) {
        // A new day began: its streak starts from nothing, not below it.
        return;
    }
    m_chainIndex.SetValue(m_chainIndex.GetValue() + 1);
    // A claim needs only LevelsInChain - 1 stored wins, which gives -1 here; the next counted
    // LevelCompleted brings it to 0.
    m_levelsInChainCompleted.SetValue(std::max(-1, m_levelsInChainCompleted.GetValue() - LevelsInChain));
}

WinStreakData::WindowState WinStreakData::OpenWindow()
{
    WindowState state{CurrentChainIndex(), LevelsInChainCompleted()};
    m_window = state;
    return state;
}

bool WinStreakData::ClaimChest(const RewardApplier& apply)
{
    if (!m_window || m_window->wins < LevelsInChain - 1 || m_window->chain < 0 ||
        m_window->chain >= ChainsCount()) {
        return false;
    }
    const WindowState window = *m_window;
    // Cleared before paying, so a second claim on the same window returns false.
    m_window.reset();
    if (apply) {
        apply(m_config->chains[static_cast<std::size_t>(window.chain)], "win_streak",
              Analytics::SoftIncomeType::WIN_STREAK);
    }
    SwitchToNextChain();
    return true;
}

}  // namespace Game::Data
