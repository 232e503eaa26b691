/*
 * Formats time spans as short text made of one to three units. Split breaks the span into whole
 * units, each formatter picks the largest units that are not zero, and Unit turns each number into
 * text through a replaceable source shared by all formatters. Remainders are cut off, not rounded.
 * The overloads taking seconds convert and forward to the span versions.
 */
#include "game/core/TimeFormatUtils.h"

namespace Core {

namespace {

using std::chrono::duration_cast;

// Appends one letter to the number, so 5 with "time_day" gives "5d". An unknown key yields the
// bare number.
std::string DefaultUnitText(std::string_view key, int value)
{
    std::string text = std::to_string(value);
    if (key == "time_week") {
        text += 'w';
    } else if (key == "time_day") {
        text += 'd';
    } else if (key == "time_hour") {
        text += 'h';
    } else if (key == "time_min") {
        text += 'm';
    } else if (key == "time_sec") {
        text += 's';
    }
    return text;
}

// Never null, because SetUnitTextSource swaps null for the default; Unit therefore calls it
// without a check.
TimeFormatUtils::UnitTextSource g_unitTextSource = &DefaultUnitText;

// The total fields measure the whole span, while hours, minutes and seconds are what is left
// within the next larger unit.
struct Parts {
    long long totalDays;
    long long totalHours;
    long long hours;
    long long minutes;
    long long seconds;
    double totalMinutes;
};

// Works from a count of microseconds. For 90,061 seconds it gives totalDays 1, totalHours 25,
// hours 1, minutes 1, seconds 1 and totalMinutes of about 1501.02.
Parts Split(TimeFormatUtils::Span span)
{
    using namespace std::chrono;
    const long long us = span.count();
    constexpr long long kSecond = 1'000'000;
    Parts parts{};
    parts.totalDays = us / (kSecond * 86'400);
    parts.totalHours = us / (kSecond * 3600);
    parts.hours = parts.totalHours % 24;
    parts.minutes = us / (kSecond * 60) % 60;
    parts.seconds = us / kSecond % 60;
    parts.totalMinutes = static_cast<double>(us) / (kSecond * 60.0);
    return parts;
}

std::string Unit(std::string_view key, long long value)
{
    return g_unitTextSource(key, static_cast<int>(value));
}

std::string Pair(std::string_view firstKey, long long first, std::string_view secondKey, long long second)
{
    return Unit(firstKey, first) + " " + Unit(secondKey, second);
}

TimeFormatUtils::Span FromSeconds(int seconds)
{
    return std::chrono::seconds(seconds);
}

}  // namespace

void TimeFormatUtils::SetUnitTextSource(UnitTextSource source)
{
    g_unitTextSource = source != nullptr ? source : &DefaultUnitText;
}

std::string TimeFormatUtils::FormatTwoNumbersWeeks(Span span)
{
    const Parts p = Split(span);
    // From seven days on, weeks take over: 10 days give "1w 3d" with the default texts, while 6
    // days and 5 hours give "6d 5h".
    if (p.totalDays > 6) {
        return Pair("time_week", p.totalDays / 7, "time_day", p.totalDays % 7);
    }
    if (p.totalDays >= 1) {
        return Pair("time_day", p.totalDays, "time_hour", p.hours);
    }
    // Below one day, hours equals totalHours, so nothing is lost by testing the wrapped value.
    if (p.hours >= 1) {
        return Pair("time_hour", p.hours, "time_min", p.minutes);
    }
    if (p.minutes >= 1) {
        return Pair("time_min", p.minutes, "time_sec", p.seconds);
    }
    return Unit("time_sec", p.seconds);
}

std::string TimeFormatUtils::FormatTwoNumbersWeeks(int seconds)
{
    return FormatTwoNumbersWeeks(FromSeconds(seconds));
}

std::string TimeFormatUtils::FormatTwoNumbersDays(Span span)
{
    const Parts p = Split(span);
    if (p.totalDays >= 1) {
        return Pair("time_day", p.totalDays, "time_hour", p.hours);
    }
    // Here the span is shorter than a day, so the hour count stays below 24.
    return FormatTwoNumbersHours(span);
}

// Only the largest unit survives: 47 hours become "1d".
std::string TimeFormatUtils::FormatOneNumberDays(Span span)
{
    const Parts p = Split(span);
    if (p.totalDays >= 1) {
        return Unit("time_day", p.totalDays);
    }
    if (p.hours >= 1) {
        return Unit("time_hour", p.hours);
    }
    if (p.minutes >= 1) {
        return Unit("time_min", p.minutes);
    }
    return Unit("time_sec", p.seconds);
}

std::string TimeFormatUtils::FormatTwoNumbersHours(Span span)
{
    const Parts p = Split(span);
    if (p.totalHours >= 1) {
        // Uses totalHours, which does not wrap at a day: 30 hours and 5 minutes give "30h 5m".
        return Pair("time_hour", p.totalHours, "time_min", p.minutes);
    }
    if (p.minutes >= 1) {
        return Pair("time_min", p.minutes, "time_sec", p.seconds);
    }
    return Unit("time_sec", p.seconds);
}

std::string TimeFormatUtils::FormatTwoNumbersHours(int seconds)
{
    return FormatTwoNumbersHours(FromSeconds(seconds));
}

std::string TimeFormatUtils::FormatThreeNumbersHours(Span span)
{
    const Parts p = Split(span);
    if (p.totalHours >= 1) {
        return Unit("time_hour", p.totalHours) + " " + Unit("time_min", p.minutes) + " " +
               Unit("time_sec", p.seconds);
    }
    if (p.minutes >= 1) {
        return Pair("time_min", p.minutes, "time_sec", p.seconds);
    }
    return Unit("time_sec", p.seconds);
}

std::string TimeFormatUtils::FormatThreeNumbersHours(int seconds)
{
    return FormatThreeNumbersHours(FromSeconds(seconds));
}

// Units that are zero are left out, so 1 day and 5 minutes give "1d 5m". Seconds appear only when
// the whole span is shorter than a minute.
std::string TimeFormatUtils::FormatThreeNumbersDays(Span span)
{
    const Parts p = Split(span);
    std::string text;
    if (p.totalDays >= 1) {
        text += Unit("time_day", p.totalDays) + " ";
    }
    if (p.hours >= 1) {
        text += Unit("time_hour", p.hours) + " ";
    }
    if (p.minutes >= 1) {
        text += Unit("time_min", p.minutes);
    }
    if (p.totalMinutes < 1.0) {
        text += " " + Unit("time_sec", p.seconds);
    }
    return text;
}

std::string TimeFormatUtils::FormatThreeNumbersDays(int seconds)
{
    return FormatThreeNumbersDays(FromSeconds(seconds));
}

}  // namespace Core
