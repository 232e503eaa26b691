#include "game/events/DailyBonusData.h"

#include "game/events/EventDates.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Data {

namespace {

Core::DateTime DefaultDate()
{
    return Core::DateTime::FromCalendar(2000, 1, 1);
}

}  // namespace

DailyBonusData::DailyBonusData(std::optional<DailyBonusConfig> config, std::function<int()> userLevel)
    : m_config(std::move(config)),
      m_userLevel(std::move(userLevel)),
      m_lastClaimedDate("DailyBonusClaimed", DefaultDate()),
      m_todayLocked(EventDates::AsUtcMidnight(EventDates::UtcToday()))
{
    if (!IsTodayClaimed()) {
        const int days = DaysSinceLastClaim();
        const int claimed = GetDaysClaimed();
        // A week with nothing claimed yet is still the new week: it does not
        // move on again at every start until its first claim.
        const bool newWeek =
            (days > 2 && claimed > 0) || claimed >= kDaysInWeek || (days == 2 && claimed == kDaysInWeek - 1);
        if (newWeek) {
            m_daysClaimed.SetValue(0);
            m_lastClaimedDate.SetValue(DefaultDate());
            m_weekIndex.SetValue(m_weekIndex.GetValue() + 1);
        }
    }
    if (m_config && !m_config->weeks.empty()) {
        const auto count = static_cast<int>(m_config->weeks.size());
        const int week = ((m_weekIndex.GetValue() % count) + count) % count;
        m_rewards = m_config->weeks[static_cast<std::size_t>(week)];
    }
}

int DailyBonusData::DaysSinceLastClaim() const
{
    return EventDates::DaysBetween(EventDates::DateOf(m_lastClaimedDate.GetValue()),
                                   EventDates::DateOf(m_todayLocked));
}

bool DailyBonusData::IsTodayClaimed() const
{
    return EventDates::DateOf(m_lastClaimedDate.GetValue()) == EventDates::DateOf(m_todayLocked);
}

bool DailyBonusData::IsDailyBonusEnabled() const
{
    return m_config && !m_config->weeks.empty() &&
           (!m_userLevel || m_userLevel() + 1 >= m_config->startsFromLevel);
}

int DailyBonusData::GetTodayIndex() const
{
    const int days = DaysSinceLastClaim();
    return days > 2 ? 0 : days + GetDaysClaimed() - 1;
}

void DailyBonusData::ClaimNextDay()
{
    m_daysClaimed.SetValue(std::clamp(GetDaysClaimed() + 1, 0, kDaysInWeek));
    m_lastClaimedDate.SetValue(m_todayLocked);
}

std::optional<Offers::RewardData> DailyBonusData::GetRewardForDay(int dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= static_cast<int>(m_rewards.size())) {
        return std::nullopt;
    }
    return m_rewards[static_cast<std::size_t>(dayIndex)];
}

bool DailyBonusData::CanClaimOneDay() const
{
    return IsDailyBonusEnabled() && GetTodayIndex() == GetDaysClaimed() && GetTodayIndex() < kDaysInWeek;
}

bool DailyBonusData::CanClaimWithMissedDay() const
{
    return IsDailyBonusEnabled() && GetTodayIndex() == GetDaysClaimed() + 1 && GetTodayIndex() < kDaysInWeek;
}

void DailyBonusData::Pay(int dayIndex, const RewardApplier& apply) const
{
    if (const auto reward = GetRewardForDay(dayIndex); reward && apply) {
        apply({*reward}, "DailyBonus", Analytics::SoftIncomeType::DAILY_BONUS);
    }
}

bool DailyBonusData::ClaimOneDay(const RewardApplier& apply)
{
    if (!CanClaimOneDay()) {
        return false;
    }
    const int index = GetTodayIndex();
    ClaimNextDay();
    Pay(index, apply);
    return true;
}

bool DailyBonusData::ClaimWithMissedDay(const RewardApplier& apply)
{
    if (!CanClaimWithMissedDay()) {
        return false;
    }
    const int index = GetTodayIndex();
    ClaimNextDay();
    ClaimNextDay();
    Pay(index, apply);
    Pay(index - 1, apply);
    return true;
}

std::string DailyBonusData::AmountText(const Offers::RewardData& reward, int defaultEffectMinutes)
{
    switch (reward.Key) {
        case Offers::OfferRewardType::Coins:
        case Offers::OfferRewardType::Hard:
            return reward.Value;
        case Offers::OfferRewardType::BoosterPlants:
            return {};
        case Offers::OfferRewardType::BallEffect: {
            const auto comma = reward.Value.find(',');
            std::string minutes = comma == std::string::npos ? std::to_string(defaultEffectMinutes)
                                                             : reward.Value.substr(comma + 1);
            return "+" + minutes + " mins";
        }
        default:
            eng::LogError("events", "Unknown reward type for DailyBonus: " +
                                        std::to_string(static_cast<int>(reward.Key)));
            return reward.Value;
    }
}

}  // namespace Game::Data
