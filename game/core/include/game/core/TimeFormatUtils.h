#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Core {

// Remaining times as one to three localized units. Each unit text is the
// localized template of its key ("time_week", "time_day", "time_hour",
// "time_min", "time_sec") with the whole number as "{1}". Units of a pair
// are joined by one space. Components: whole days and whole hours are the
// span's totals truncated toward zero; hours, minutes and seconds are the
// clock components, so a negative span prints as negative seconds.
class TimeFormatUtils {
public:
    using Span = std::chrono::microseconds;
    // Returns the text of one unit; the localization installs its lookup here.
    using UnitTextSource = std::string (*)(std::string_view key, int value);

    // Weeks + days above 6 days, else days + hours, hours + minutes,
    // minutes + seconds, or seconds alone.
    static std::string FormatTwoNumbersWeeks(Span span);
    static std::string FormatTwoNumbersWeeks(int seconds);
    // Days + hours from one day on, else as FormatTwoNumbersHours.
    static std::string FormatTwoNumbersDays(Span span);
    // The largest unit of at least 1 alone (days, hours, minutes, or seconds).
    static std::string FormatOneNumberDays(Span span);
    // Whole hours (past 23 too) + minutes, else minutes + seconds, else seconds.
    static std::string FormatTwoNumbersHours(Span span);
    static std::string FormatTwoNumbersHours(int seconds);
    // Hours, minutes and seconds (zeros included) from one hour on, else
    // minutes + seconds, else seconds.
    static std::string FormatThreeNumbersHours(Span span);
    static std::string FormatThreeNumbersHours(int seconds);
    // "<days> " when at least one day, "<hours> " when the clock hours are at
    // least 1, "<minutes>" when at least 1, then " <seconds>" only under one
    // minute in total: zero units are left out, spaces are kept as built.
    static std::string FormatThreeNumbersDays(Span span);
    static std::string FormatThreeNumbersDays(int seconds);

    // Null restores the built-in English short forms ("3d", "5h", "12m", "40s", "2w").
    static void SetUnitTextSource(UnitTextSource source);
};

}  // namespace Core
