#pragma once

#include "eng/core/Clock.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

// Whether a date is a UTC instant, a local wall-clock time, or unmarked.
// Unmarked dates (calendar defaults such as 2000-01-01) are taken as local
// time wherever an instant is needed.
enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time in 100-nanosecond ticks since 0001-01-01 00:00:00,
// with a kind. Equality and order compare the ticks only, whatever the kind.
// The range is 0001-01-01 to 9999-12-31 23:59:59.9999999.
class DateTime {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // The zero date 0001-01-01 00:00:00, unmarked.
    DateTime() = default;
    // Ticks outside the range are clamped into it.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);

    // Month 1-12, day 1-31; out-of-range fields are clamped.
    static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 DateTimeKind kind = DateTimeKind::Unspecified);
    // A UTC date; nothing when the seconds lie outside the range.
    static std::optional<DateTime> TryFromUnixSeconds(std::int64_t seconds);
    static DateTime FromTimePoint(eng::Clock::TimePoint time);
    // Now, in UTC, from eng::Clock::Current().
    static DateTime UtcNow();

    std::int64_t Ticks() const { return m_ticks; }
    DateTimeKind Kind() const { return m_kind; }

    // Whole seconds since 1970-01-01 UTC, rounded down. Unmarked and local
    // dates are shifted by the clock's current local offset first.
    std::int64_t ToUnixSeconds() const;

    // ISO 8601 with up to seven fractional digits, trailing zeros dropped:
    // "2024-05-01T10:20:30.1234567Z" (UTC), "0001-01-01T00:00:00" (unmarked),
    // local dates end in the clock's offset ("+02:00").
    std::string ToIsoString() const;
    // The forms ToIsoString writes; a date with an offset becomes a local date.
    static std::optional<DateTime> TryParseIso(std::string_view text);

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.m_ticks == b.m_ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b)
    {
        return a.m_ticks <=> b.m_ticks;
    }

private:
    std::int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

}  // namespace Core
