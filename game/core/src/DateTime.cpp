/*
 * A calendar time held as a tick count from the start of year 1, with a kind that says whether it
 * is UTC, local or unspecified. Calendar fields, Unix seconds and clock readings are all converted
 * to ticks around the Unix epoch, and the ISO text functions build on the same conversions.
 * Construction clamps to the supported range, while the Try functions return nothing for input
 * they cannot accept. The local offset comes from the current clock at the moment of the call, so
 * it is not stored with the value.
 */
#include "game/core/DateTime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace Core {

namespace {

constexpr std::int64_t kTicksPerDay = DateTime::kTicksPerSecond * 86'400;
// These limits are the first second of year 1 and the last second of year 9999.
constexpr std::int64_t kMinUnixSeconds = -62'135'596'800;
constexpr std::int64_t kMaxUnixSeconds = 253'402'300'799;

// Rounds down where C++ division rounds toward zero. One second before the epoch gives day -1
// instead of day 0, which leaves a non-negative time within the day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, so the leap day falls at the end and January and February
    // belong to the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d)
{
    // The inverse of DaysFromCivil, using the same March-based year. Day 0 gives doe 135080, yoe
    // 369, doy 306 and mp 10, hence January 1; the year gains one for January and February and
    // becomes 1970.
    z += 719'468;
    const std::int64_t era = FloorDiv(z, 146'097);
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not. The month must be 1 to 12, as it indexes the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Needs exactly this many digits at the front and consumes them. On failure both text and out stay
// unchanged.
bool ReadNumber(std::string_view& text, std::size_t digits, int& out)
{
    if (text.size() < digits) {
        return false;
    }
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    text.remove_prefix(digits);
    return true;
}

bool Expect(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : m_ticks(std::clamp<std::int64_t>(ticks, 0, kMaxTicks)), m_kind(kind)
{
}

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                DateTimeKind kind)
{
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Clamped after the year and month, since its limit depends on them: 31 February 2023 becomes
    // 28 February.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    const std::int64_t days = DaysFromCivil(year, month, day);
    const std::int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, kind);
}

std::optional<DateTime> DateTime::TryFromUnixSeconds(std::int64_t seconds)
{
    // Checked before the multiplication, which could overflow for extreme values.
    if (seconds < kMinUnixSeconds || seconds > kMaxUnixSeconds) {
        return std::nullopt;
    }
    return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromTimePoint(eng::Clock::TimePoint time)
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    // floor rounds times before 1970 down to the earlier tick; a plain cast would move them
    // forward.
    const auto sinceEpoch = std::chrono::floor<Ticks>(time.time_since_epoch()).count();
    return DateTime(kUnixEpochTicks + sinceEpoch, DateTimeKind::Utc);
}

DateTime DateTime::UtcNow()
{
    return FromTimePoint(eng::Clock::Current().UtcNow());
}

std::int64_t DateTime::ToUnixSeconds() const
{
    std::int64_t seconds = FloorDiv(m_ticks - kUnixEpochTicks, kTicksPerSecond);
    // Unspecified times are treated as local. With an offset of 3600, 1970-01-01T01:00:00 gives 0.
    if (m_kind != DateTimeKind::Utc) {
        seconds -= eng::Clock::Current().LocalOffsetSeconds();
    }
    return seconds;
}

std::string DateTime::ToIsoString() const
{
    const std::int64_t days = FloorDiv(m_ticks - kUnixEpochTicks, kTicksPerDay);
    const std::int64_t inDay = m_ticks - kUnixEpochTicks - days * kTicksPerDay;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    const std::int64_t secondOfDay = inDay / kTicksPerSecond;
    const std::int64_t fraction = inDay % kTicksPerSecond;

    char buffer[48];
    int length = std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d",
                               static_cast<int>(year), month, day, static_cast<int>(secondOfDay / 3600),
                               static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
    std::string text(buffer, static_cast<std::size_t>(length));
    if (fraction != 0) {
        char digits[16];
        // Padding to seven digits keeps the place value: 50,000 ticks become "0050000" and,
        // without the trailing zeros, ".005".
        std::snprintf(digits, sizeof(digits), "%07d", static_cast<int>(fraction));
        std::string fractionText(digits);
        while (!fractionText.empty() && fractionText.back() == '0') {
            fractionText.pop_back();
        }
        text += '.';
        text += fractionText;
    }
    if (m_kind == DateTimeKind::Utc) {
        // An unspecified time gets no suffix, and TryParseIso reads such text back as unspecified.
        text += 'Z';
    } else if (m_kind == DateTimeKind::Local) {
        const int offset = eng::Clock::Current().LocalOffsetSeconds();
        const int magnitude = offset < 0 ? -offset : offset;
        std::snprintf(buffer, sizeof(buffer), "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
        text += buffer;
    }
    return text;
}

std::optional<DateTime> DateTime::TryParseIso(std::string_view text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!ReadNumber(text, 4, year) || !Expect(text, '-') || !ReadNumber(text, 2, month) ||
        !Expect(text, '-') || !ReadNumber(text, 2, day) || !Expect(text, 'T') || !ReadNumber(text, 2, hour) ||
        !Expect(text, ':') || !ReadNumber(text, 2, minute) || !Expect(text, ':') ||
        !ReadNumber(text, 2, second)) {
        return std::nullopt;
    }
    // FromCalendar would clamp bad fields to a valid date, so they have to be refused before the
    // call.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        int digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            // Digits beyond the seventh are read but dropped, so a longer fraction is cut, not
            // rounded.
            if (digits < 7) {
                fraction = fraction * 10 + (text.front() - '0');
            }
            ++digits;
            text.remove_prefix(1);
        }
        if (digits == 0) {
            return std::nullopt;
        }
        // Scales short fractions up to ticks: ".5" becomes 5,000,000.
        for (; digits < 7; ++digits) {
            fraction *= 10;
        }
    }
    const std::int64_t base = FromCalendar(year, month, day, hour, minute, second).Ticks() + fraction;
    if (text.empty()) {
        return DateTime(base, DateTimeKind::Unspecified);
    }
    if (text == "Z") {
        return DateTime(base, DateTimeKind::Utc);
    }
    const char sign = text.front();
    text.remove_prefix(1);
    int offsetHours = 0;
    int offsetMinutes = 0;
    if ((sign != '+' && sign != '-') || !ReadNumber(text, 2, offsetHours) || !Expect(text, ':') ||
        !ReadNumber(text, 2, offsetMinutes) || !text.empty()) {
        return std::nullopt;
    }
    // The written offset is removed to get UTC, then the clock's own offset is added. 12:00+02:00
    // is 10:00 UTC and, on a clock at +01:00, becomes 11:00 local.
    const std::int64_t offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    const std::int64_t utcTicks = base - offset * kTicksPerSecond;
    const std::int64_t localTicks =
        utcTicks + std::int64_t{eng::Clock::Current().LocalOffsetSeconds()} * kTicksPerSecond;
    return DateTime(localTicks, DateTimeKind::Local);
}

}  // namespace Core
