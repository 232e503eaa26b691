#pragma once

#include "game/core/DateTime.h"

#include <chrono>

namespace Game::Data {

// The dates the events count by, read from eng::Clock::Current() on every
// call, so a test moves them with a manual clock.
struct EventDates {
    // The player's local calendar date.
    static std::chrono::year_month_day LocalToday();
    // Today's UTC calendar date.
    static std::chrono::year_month_day UtcToday();
    // A calendar date as midnight UTC of that date.
    static Core::DateTime AsUtcMidnight(std::chrono::year_month_day date);
    // The calendar date of a stored date, as written (its own fields, whatever its kind).
    static std::chrono::year_month_day DateOf(const Core::DateTime& date);
    // Whole days from one date to another (negative when to lies before from).
    static int DaysBetween(std::chrono::year_month_day from, std::chrono::year_month_day to);
};

}  // namespace Game::Data
