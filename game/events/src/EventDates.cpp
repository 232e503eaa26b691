/*
 * Calendar-day helpers for the events: they cut a clock reading or a stored date down to a plain
 * day, turn a day back into midnight UTC and count the days between two dates.
 */
#include "game/events/EventDates.h"

#include "eng/core/Clock.h"

namespace Game::Data {

using namespace std::chrono;

year_month_day EventDates::LocalToday()
{
    return year_month_day{floor<days>(eng::Clock::Current().LocalNow())};
}

year_month_day EventDates::UtcToday()
{
    return year_month_day{floor<days>(eng::Clock::Current().UtcNow())};
}

Core::DateTime EventDates::AsUtcMidnight(year_month_day date)
{
    return Core::DateTime::FromCalendar(
        static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
        static_cast<int>(static_cast<unsigned>(date.day())), 0, 0, 0, Core::DateTimeKind::Utc);
}

year_month_day EventDates::DateOf(const Core::DateTime& date)
{
    // Both tick counts are cut to whole days before subtracting, so the time of day drops out: 2
    // January 1970 at 13:00 gives 1.
    const std::int64_t dayTicks = 86'400LL * Core::DateTime::kTicksPerSecond;
    const std::int64_t daysSinceEpoch = date.Ticks() / dayTicks - Core::DateTime::kUnixEpochTicks / dayTicks;
    return year_month_day{sys_days{days{daysSinceEpoch}}};
}

int EventDates::DaysBetween(year_month_day from, year_month_day to)
{
    return static_cast<int>((sys_days{to} - sys_days{from}).count());
}

}  // namespace Game::Data
