/*
 * Supplies the current UTC time and local offset through one replaceable clock, and turns time
 * points into Unix seconds and timestamps. Current returns the installed clock, or a system clock
 * when none is installed. ManualClock holds a time that moves only when told to, so code that asks
 * Current can be run at a chosen moment. The installed pointer and the manual values are atomic,
 * so threads can read them while another changes them.
 */
#include "eng/core/Clock.h"

#include <cstdio>
#include <ctime>

namespace eng {
namespace {

std::atomic<Clock*>& Installed()
{
    static std::atomic<Clock*> installed{nullptr};
    return installed;
}

}  // namespace

Clock::~Clock()
{
    // Uninstalls this clock only if it is the installed one. The exchange needs a local copy
    // because it overwrites its expected value on a mismatch.
    Clock* self = this;
    Installed().compare_exchange_strong(self, nullptr);
}

Clock::TimePoint Clock::UtcNow() const
{
    return std::chrono::system_clock::now();
}

int Clock::LocalOffsetSeconds() const
{
    return LocalOffsetSecondsAt(UtcNow());
}

// Gives the offset in force at that moment, daylight saving included, in seconds east of UTC: 3600
// for UTC+1. If the time cannot be converted, the offset is 0.
int Clock::LocalOffsetSecondsAt(TimePoint moment) const
{
    const std::time_t at = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (::localtime_r(&at, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}

// Shifts the UTC count by the offset: 12:00 UTC with offset 3600 reads 13:00.
Clock::LocalTimePoint Clock::LocalNow() const
{
    const Duration offset = std::chrono::seconds(LocalOffsetSeconds());
    return LocalTimePoint(UtcNow().time_since_epoch() + offset);
}

Clock& Clock::Current()
{
    if (Clock* installed = Installed().load(std::memory_order_acquire)) {
        return *installed;
    }
    static Clock* system = new Clock();  // never destroyed: usable from static destructors
    return *system;
}

// Null brings back the system clock. The clock is not owned; the release store pairs with the
// acquire load in Current, so a thread that sees the pointer also sees the clock fully built.
void Clock::SetCurrent(Clock* clock)
{
    Installed().store(clock, std::memory_order_release);
}

ManualClock::ManualClock(TimePoint start, int localOffsetSeconds)
    : m_sinceEpoch(start.time_since_epoch().count()), m_localOffsetSeconds(localOffsetSeconds)
{
}

Clock::TimePoint ManualClock::UtcNow() const
{
    return TimePoint(Duration(m_sinceEpoch.load()));
}

int ManualClock::LocalOffsetSeconds() const
{
    return m_localOffsetSeconds.load();
}

// One offset applies to every moment, so no daylight saving change occurs under this clock.
int ManualClock::LocalOffsetSecondsAt(TimePoint) const
{
    return m_localOffsetSeconds.load();
}

void ManualClock::Set(TimePoint now)
{
    m_sinceEpoch.store(now.time_since_epoch().count());
}

void ManualClock::Advance(Duration by)
{
    m_sinceEpoch.fetch_add(by.count());
}

void ManualClock::SetLocalOffsetSeconds(int seconds)
{
    m_localOffsetSeconds.store(seconds);
}

std::int64_t UnixSeconds(Clock::TimePoint time)
{
    // Floor rounds towards the past: half a second before 1970 gives -1, where a plain cast would
    // give 0.
    return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

Clock::TimePoint FromUnixSeconds(std::int64_t seconds)
{
    return Clock::TimePoint(std::chrono::seconds(seconds));
}

std::string FormatUtcTimestamp(Clock::TimePoint time)
{
    char buffer[kUtcTimestampBufferSize];
    const std::size_t length = FormatUtcTimestamp(time, buffer, sizeof buffer);
    return std::string(buffer, length);
}

// Writes text like 2024-03-05T07:08:09.042Z and returns its length without the terminator. A
// buffer below the required size gets an empty string, if it has room for one, and the result is
// 0.
std::size_t FormatUtcTimestamp(Clock::TimePoint time, char* buffer, std::size_t size)
{
    using namespace std::chrono;
    if (size < kUtcTimestampBufferSize) {
        if (size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    // Flooring to the day keeps the time of day non-negative before 1970 too: one millisecond
    // before the epoch becomes 1969-12-31T23:59:59.999Z.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(floor<milliseconds>(time - day));
    const int written = std::snprintf(
        buffer, size, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf returns the length it wanted to write, which can exceed the buffer, so the result
    // is capped at what fits.
    return static_cast<std::size_t>(written) < size ? static_cast<std::size_t>(written) : size - 1;
}

}  // namespace eng
