#include "game/events/DailyChallengeData.h"

#include "game/events/EventDates.h"

#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <chrono>

namespace Game::Data {

using namespace std::chrono;
using Core::Save::SaveModule;

namespace {

constexpr int kDaysInPage = 31;

int MonthIndexOf(year_month_day date)
{
    return DailyChallengeData::GetMonthIndex(static_cast<int>(date.year()),
                                             static_cast<int>(static_cast<unsigned>(date.month())));
}

year_month_day OneMonthBefore(year_month_day date)
{
    // The first of the month keeps the arithmetic valid in every month.
    return year_month_day{date.year() / date.month() / 1} - months{1};
}

}  // namespace

DailyChallengeData::DailyChallengeData(DailyChallengeConfig config, std::function<int()> userLevel)
    : m_config(std::move(config)), m_userLevel(std::move(userLevel))
{
    CheckIsMonthPassed();
}

int DailyChallengeData::CurrentMonth() const
{
    return static_cast<int>(static_cast<unsigned>(EventDates::LocalToday().month()));
}

int DailyChallengeData::PreviousMonth() const
{
    const int month = CurrentMonth();
    return month == 1 ? 12 : month - 1;
}

int DailyChallengeData::CurrentDay() const
{
    return static_cast<int>(static_cast<unsigned>(EventDates::LocalToday().day()));
}

void DailyChallengeData::AddWindowOpened()
{
    m_countChallengeWindowOpened.SetValue(m_countChallengeWindowOpened.GetValue() + 1);
}

const DailyChallengeMonthData* DailyChallengeData::GetMonthData(int monthNumber) const
{
    for (const DailyChallengeMonthData& month : m_config.months) {
        if (month.monthNumber == monthNumber) {
            return &month;
        }
    }
    if (m_config.autoGenerateMissingMonths && !m_config.months.empty()) {
        return &m_config.months.front();
    }
    return nullptr;
}

const DailyChallengeMonthData* DailyChallengeData::GetMonthData(bool currentMonth) const
{
    return GetMonthData(MonthNumber(currentMonth));
}

void DailyChallengeData::CheckIsMonthPassed()
{
    // Only a change of month rolls over: a month missing from the table must
    // not clear the player's days on every check.
    const int todayIndex = MonthIndexOf(EventDates::LocalToday());
    if (m_currentDataMonthIndex.GetValue() != todayIndex) {
        CompleteThisMonth(todayIndex);
    }
}

void DailyChallengeData::CompleteThisMonth(int todayIndex)
{
    const int stored = m_currentDataMonthIndex.GetValue();
    const bool consecutive = stored == MonthIndexOf(OneMonthBefore(EventDates::LocalToday()));
    const int current = CurrentMonth();
    const int previous = PreviousMonth();
    for (int day = 1; day <= kDaysInPage; ++day) {
        if (!consecutive) {
            SaveModule::DeleteKey(GetDayCompletedKey(previous, day));
            SaveModule::DeleteKey(GetDayIndexKey(previous, day));
        }
        SaveModule::DeleteKey(GetDayCompletedKey(current, day));
        SaveModule::DeleteKey(GetDayIndexKey(current, day));
    }
    if (consecutive) {
        m_nextDayLevelIndexPrev.SetValue(m_nextDayLevelIndexCurrent.GetValue());
        m_countRewardsClaimedPrev.SetValue(m_countRewardsClaimedCurrent.GetValue());
    } else {
        m_nextDayLevelIndexPrev.SetValue(0);
        m_countRewardsClaimedPrev.SetValue(0);
    }
    m_nextDayLevelIndexCurrent.SetValue(0);
    m_countRewardsClaimedCurrent.SetValue(0);
    m_currentDataMonthIndex.SetValue(todayIndex);
    m_countChallengeWindowOpened.SetValue(0);
}

bool DailyChallengeData::IsDailyChallengeEnabled() const
{
    if (m_userLevel && m_userLevel() + 1 < m_config.enableFromLevel) {
        return false;
    }
    if (m_config.autoGenerateMissingMonths) {
        return !m_config.months.empty();
    }
    const int month = CurrentMonth();
    return std::any_of(m_config.months.begin(), m_config.months.end(),
                       [month](const DailyChallengeMonthData& m) { return m.monthNumber == month; });
}

bool DailyChallengeData::IsPreviousMonthAvailable() const
{
    if (m_config.autoGenerateMissingMonths) {
        return !m_config.months.empty();
    }
    const int month = PreviousMonth();
    return std::any_of(m_config.months.begin(), m_config.months.end(),
                       [month](const DailyChallengeMonthData& m) { return m.monthNumber == month; });
}

std::string DailyChallengeData::GetDayCompletedKey(int monthNumber, int day)
{
    return "DayCompleted" + std::to_string(monthNumber) + "-" + std::to_string(day);
}

std::string DailyChallengeData::GetDayIndexKey(int monthNumber, int day)
{
    return "DayIndex" + std::to_string(monthNumber) + "-" + std::to_string(day);
}

bool DailyChallengeData::IsDayCompleted(bool currentMonth, int day) const
{
    const std::string key = GetDayCompletedKey(MonthNumber(currentMonth), day);
    return SaveModule::HasKey(key) && SaveModule::GetInt(key) != 0;
}

void DailyChallengeData::SetDayCompleted(int monthNumber, int day)
{
    if (monthNumber < 1 || monthNumber > 12 || day < 1 || day > kDaysInPage) {
        eng::LogWarning("events", "challenge day " + std::to_string(monthNumber) + "-" + std::to_string(day) +
                                      " is not a calendar day; not recorded");
        return;
    }
    SaveModule::SaveInt(GetDayCompletedKey(monthNumber, day), 1, true);
}

bool DailyChallengeData::HasDayBeenStarted(bool currentMonth, int day) const
{
    return SaveModule::HasKey(GetDayIndexKey(MonthNumber(currentMonth), day));
}

int DailyChallengeData::GetLevelIndexForAnalytics(bool currentMonth, int day)
{
    const std::string key = GetDayIndexKey(MonthNumber(currentMonth), day);
    if (SaveModule::HasKey(key)) {
        return SaveModule::GetInt(key);
    }
    Core::Save::PlayerPrefsIntValue& counter = NextIndex(currentMonth);
    const int index = std::max(0, counter.GetValue());
    counter.SetValue(index + 1);
    SaveModule::SaveInt(key, index, true);
    return index;
}

std::optional<std::string> DailyChallengeData::GetDayLevel(bool currentMonth, int day)
{
    const int monthNumber = MonthNumber(currentMonth);
    const auto it = std::find_if(
        m_config.months.begin(), m_config.months.end(),
        [monthNumber](const DailyChallengeMonthData& m) { return m.monthNumber == monthNumber; });
    if (it == m_config.months.end() || it->dayLevels.empty()) {
        return std::nullopt;
    }
    const int index = GetLevelIndexForAnalytics(currentMonth, day);
    const auto count = static_cast<int>(it->dayLevels.size());
    return it->dayLevels[static_cast<std::size_t>(((index % count) + count) % count)];
}

int DailyChallengeData::GeneratedLevelSeed(bool currentMonth, int day)
{
    const year_month_day today = EventDates::LocalToday();
    const year_month_day month = currentMonth ? today : OneMonthBefore(today);
    const int index = GetLevelIndexForAnalytics(currentMonth, day);
    return static_cast<int>(month.year()) * 10000 +
           static_cast<int>(static_cast<unsigned>(month.month())) * 100 + index;
}

int DailyChallengeData::GetCompletedDaysCount(bool currentMonth) const
{
    int count = 0;
    for (int day = 1; day <= kDaysInPage; ++day) {
        count += IsDayCompleted(currentMonth, day) ? 1 : 0;
    }
    return count;
}

int DailyChallengeData::GetRewardsClaimed(bool currentMonth) const
{
    return currentMonth ? m_countRewardsClaimedCurrent.GetValue() : m_countRewardsClaimedPrev.GetValue();
}

std::vector<DailyChallengeChest> DailyChallengeData::GetRewards(bool currentMonth) const
{
    std::vector<DailyChallengeChest> chests;
    const DailyChallengeMonthData* month = GetMonthData(currentMonth);
    if (month == nullptr) {
        return chests;
    }
    const int completed = GetCompletedDaysCount(currentMonth);
    const int claimed = GetRewardsClaimed(currentMonth);
    bool availableMarked = false;
    for (std::size_t i = 0; i < month->chests.size(); ++i) {
        DailyChallengeChest chest{DailyChallengeRewardStatus::NotReached, month->chests[i].daysToGet,
                                  month->chests[i].rewards};
        if (static_cast<int>(i) < claimed) {
            chest.Status = DailyChallengeRewardStatus::Claimed;
        } else if (completed >= chest.daysToGet && !availableMarked) {
            chest.Status = DailyChallengeRewardStatus::Available;
            availableMarked = true;
        }
        chests.push_back(std::move(chest));
    }
    return chests;
}

void DailyChallengeData::SetRewardsClaimed(bool currentMonth, int claimedRewardsCount)
{
    (currentMonth ? m_countRewardsClaimedCurrent : m_countRewardsClaimedPrev).SetValue(claimedRewardsCount);
    OnRewardClaimed.Send();
}

bool DailyChallengeData::ClaimReward(bool currentMonth, int chestIndex, const RewardApplier& apply)
{
    const std::vector<DailyChallengeChest> chests = GetRewards(currentMonth);
    if (chestIndex < 0 || chestIndex >= static_cast<int>(chests.size()) ||
        chests[static_cast<std::size_t>(chestIndex)].Status != DailyChallengeRewardStatus::Available) {
        eng::LogWarning("events",
                        "challenge chest " + std::to_string(chestIndex) + " is not available; nothing paid");
        return false;
    }
    // Recorded before paying, so a fault while paying cannot pay twice.
    SetRewardsClaimed(currentMonth, chestIndex + 1);
    if (apply) {
        apply(chests[static_cast<std::size_t>(chestIndex)].rewards, "daily_challenge",
              Analytics::SoftIncomeType::INCOME_DAILY_CHALLENGE_MONTHLY);
    }
    return true;
}

int DailyChallengeData::GetDaysRequiredForReward(bool currentMonth) const
{
    const DailyChallengeMonthData* month = GetMonthData(currentMonth);
    return month != nullptr && !month->chests.empty() ? month->chests.back().daysToGet : 2;
}

bool DailyChallengeData::IsAnyUnlockedUncompletedDay(bool currentMonth) const
{
    const int today = CurrentDay();
    for (int day = 1; day <= today; ++day) {
        if (!IsDayCompleted(currentMonth, day)) {
            return true;
        }
    }
    return false;
}

void DailyChallengeData::SetJustCompleted(int day, bool currentMonth)
{
    m_justCompleted = {day, currentMonth};
}

DailyChallengeData::JustCompleted DailyChallengeData::TakeJustCompleted()
{
    CheckIsMonthPassed();
    const JustCompleted taken = m_justCompleted;
    m_justCompleted = {};
    return taken;
}

}  // namespace Game::Data
