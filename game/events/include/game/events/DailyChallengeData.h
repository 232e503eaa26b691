#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/FeatureRecords.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"

#include "eng/core/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game::Data {

enum class DailyChallengeRewardStatus : int { NotReached = 0, Available = 1, Claimed = 2 };

struct DailyChallengeChest {
    DailyChallengeRewardStatus Status = DailyChallengeRewardStatus::NotReached;
    int daysToGet = 0;
    std::vector<Offers::RewardData> rewards;
};

// The monthly calendar of challenge levels: which days of the current and the
// previous month are started and completed, which level each day plays and
// which of the month's chests are claimed. Today is the player's local date,
// read from the clock on every call. Every member taking currentMonth works on
// the current month when it is true and on the previous month otherwise.
// Main thread only.
class DailyChallengeData : public SavedRecord, public PaysRewards, public IDailyChallengeRecord {
public:
    DailyChallengeData(DailyChallengeConfig config, std::function<int()> userLevel);

    int PreviousMonth() const;
    int CurrentMonth() const;
    int CurrentDay() const;
    int CountWindowOpened() const { return m_countChallengeWindowOpened.GetValue(); }
    void AddWindowOpened();

    static int GetMonthIndex(int year, int month) { return year * 100 + month; }

    // The month's entry, or the first entry when missing months borrow it; none otherwise.
    const DailyChallengeMonthData* GetMonthData(int monthNumber) const;
    const DailyChallengeMonthData* GetMonthData(bool currentMonth) const;

    // Starts a new month when the stored month is not today's: a month that
    // ended one month ago stays as the previous month, anything else clears
    // both months.
    void CheckIsMonthPassed();

    bool IsDailyChallengeEnabled() const;
    bool IsPreviousMonthAvailable() const;

    bool IsDayCompleted(bool currentMonth, int day) const;
    void SetDayCompleted(int monthNumber, int day);
    static std::string GetDayCompletedKey(int monthNumber, int day);
    static std::string GetDayIndexKey(int monthNumber, int day);
    bool HasDayBeenStarted(bool currentMonth, int day) const;
    // The day's level key (assigning the day its level index on first use);
    // none when the month is not configured or has no levels.
    std::optional<std::string> GetDayLevel(bool currentMonth, int day);
    int GetLevelIndexForAnalytics(bool currentMonth, int day);
    // The seed of a generated level for a day without a configured level.
    int GeneratedLevelSeed(bool currentMonth, int day);
    int GetCompletedDaysCount(bool currentMonth) const;
    std::vector<DailyChallengeChest> GetRewards(bool currentMonth) const;
    void SetRewardsClaimed(bool currentMonth, int claimedRewardsCount);
    int GetRewardsClaimed(bool currentMonth) const;
    // The last chest's days, the length of the progress bar; 2 without chests.
    int GetDaysRequiredForReward(bool currentMonth) const;
    bool IsAnyUnlockedUncompletedDay(bool currentMonth) const;

    // Pays the chest at this position when it is the one available and marks
    // it claimed; false (nothing paid) otherwise.
    bool ClaimReward(bool currentMonth, int chestIndex, const RewardApplier& apply);

    // The challenge day just won, for the calendar to greet: set by the level
    // flow when the player leaves the win panel.
    void SetJustCompleted(int day, bool currentMonth);
    // Both of the above, for the level flow.
    void ChallengeDayCompleted(int monthNumber, int day, bool currentMonth) override
    {
        SetDayCompleted(monthNumber, day);
        SetJustCompleted(day, currentMonth);
    }
    // What the calendar shows on opening: the day just won (or -1) and its
    // month. Opening clears it, whether or not that day is still on a page.
    struct JustCompleted {
        int day = -1;
        bool currentMonth = true;
    };
    JustCompleted TakeJustCompleted();
    int JustCompletedDay() const { return m_justCompleted.day; }

    eng::Signal<> OnRewardClaimed;

private:
    void CompleteThisMonth(int todayIndex);
    int MonthNumber(bool currentMonth) const { return currentMonth ? CurrentMonth() : PreviousMonth(); }
    Core::Save::PlayerPrefsIntValue& NextIndex(bool currentMonth)
    {
        return currentMonth ? m_nextDayLevelIndexCurrent : m_nextDayLevelIndexPrev;
    }

    DailyChallengeConfig m_config;
    std::function<int()> m_userLevel;
    Core::Save::PlayerPrefsIntValue m_nextDayLevelIndexPrev{"DCLevelIndexPrev", 0};
    Core::Save::PlayerPrefsIntValue m_countRewardsClaimedPrev{"DCRewardsClaimedPrev", 0};
    Core::Save::PlayerPrefsIntValue m_nextDayLevelIndexCurrent{"DCLevelIndexCurr", 0};
    Core::Save::PlayerPrefsIntValue m_countRewardsClaimedCurrent{"DCRewardsClaimedCurr", 0};
    Core::Save::PlayerPrefsIntValue m_currentDataMonthIndex{"DCMonth", -1};
    Core::Save::PlayerPrefsIntValue m_countChallengeWindowOpened{"DCCountOpen", 0};
    JustCompleted m_justCompleted;
};

}  // namespace Game::Data
