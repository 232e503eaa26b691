#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/DateTime.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"

#include <functional>
#include <optional>

namespace Game::Data {

// The seven-day login bonus. Today is the UTC date when the record is made
// (the process's start) and stays so until the next start. One day is claimed
// per day; one missed day can be made up with today for a rewarded
// advertisement; more missed days, or a finished week, start the next week,
// whose rewards come round-robin from the configured weeks. Main thread only.
class DailyBonusData : public SavedRecord, public PaysRewards {
public:
    static constexpr int kDaysInWeek = 7;

    // No configuration: the bonus is off.
    DailyBonusData(std::optional<DailyBonusConfig> config, std::function<int()> userLevel);

    bool IsTodayClaimed() const;
    bool IsDailyBonusEnabled() const;
    // The day today's claim is for (Algorithms: the last claimed day after a
    // claim today, the next day after a claim yesterday, one further after a
    // missed day).
    int GetTodayIndex() const;
    int GetDaysClaimed() const { return m_daysClaimed.GetValue(); }
    int WeekIndex() const { return m_weekIndex.GetValue(); }
    void ClaimNextDay();
    std::optional<Offers::RewardData> GetRewardForDay(int dayIndex) const;

    // What the screen offers now.
    bool CanClaimOneDay() const;
    bool CanClaimWithMissedDay() const;
    // Pays today's reward and records the claim; false when it is not offered.
    bool ClaimOneDay(const RewardApplier& apply);
    // After a watched advertisement: pays today's and the missed day's
    // rewards and records both; false when no missed day can be made up.
    bool ClaimWithMissedDay(const RewardApplier& apply);

    bool LayoutShownThisSession() const { return m_layoutShownThisSession; }
    void SetLayoutShownThisSession() { m_layoutShownThisSession = true; }

    // The amount a day block shows: the value for coins and gems, the minutes
    // of a ball effect ("+60 mins"; the configured default when the value
    // holds only the effect id), nothing for plants.
    static std::string AmountText(const Offers::RewardData& reward, int defaultEffectMinutes);

private:
    int DaysSinceLastClaim() const;
    void Pay(int dayIndex, const RewardApplier& apply) const;

    std::optional<DailyBonusConfig> m_config;
    std::function<int()> m_userLevel;
    Core::Save::PlayerPrefsDatetimeValue m_lastClaimedDate;
    Core::Save::PlayerPrefsIntValue m_daysClaimed{"DailyBonusDays", 0};
    Core::Save::PlayerPrefsIntValue m_weekIndex{"DailyBonusWeek", 0};
    Core::DateTime m_todayLocked;
    std::vector<Offers::RewardData> m_rewards;
    bool m_layoutShownThisSession = false;
};

}  // namespace Game::Data
