/*
 * Checks which clock is current, how local offsets are found and how time points become seconds
 * and text. The current clock and the TZ variable are shared by the whole process, so tests that
 * change them must put them back.
 */
#include "eng/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace eng {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, ManualClockIsCurrentUntilRemovedOrDestroyed)
{
    // With no clock set, Current() gives the system clock; its address is kept to recognise it
    // later.
    Clock& system = Clock::Current();
    {
        ManualClock manual(FromUnixSeconds(1'800'000'000), 3600);
        Clock::SetCurrent(&manual);
        EXPECT_EQ(&Clock::Current(), &manual);
        manual.Advance(90s);
        EXPECT_EQ(UnixSeconds(Clock::Current().UtcNow()), 1'800'000'090);
        EXPECT_EQ(Clock::Current().LocalNow().time_since_epoch(), (1'800'000'090s + 3600s));
        manual.SetLocalOffsetSeconds(-5 * 3600);
        manual.Set(FromUnixSeconds(0));
        EXPECT_EQ(Clock::Current().LocalNow().time_since_epoch(), -5h);
        Clock::SetCurrent(nullptr);
        EXPECT_EQ(&Clock::Current(), &system);
        // Made current again on purpose, so that the end of this block tests the destructor and
        // not SetCurrent(nullptr).
        Clock::SetCurrent(&manual);
    }
    // A destroyed clock never stays current.
    EXPECT_EQ(&Clock::Current(), &system);
    const auto before = std::chrono::system_clock::now();
    const auto now = Clock::Current().UtcNow();
    EXPECT_LE(before, now);
    EXPECT_LT(now - before, 5s);
}

TEST(ClockTest, SystemLocalOffsetFollowsTimeZone)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    struct Zone {
        const char* tz;
        int offset;
    };
    // POSIX TZ offsets count westwards, so their sign is opposite to the expected one: "-5:30"
    // lies east of UTC and gives 5.5 * 3600 = 19800.
    for (const Zone zone : {Zone{"UTC0", 0}, Zone{"<+0530>-5:30", 19800}, Zone{"<-03>3", -10800}}) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        EXPECT_EQ(Clock::Current().LocalOffsetSeconds(), zone.offset) << zone.tz;
    }
    // A zone with summer time answers for the moment asked, not for today:
    // central Europe switches at 01:00 UTC on the last Sundays of March and October.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const Clock::TimePoint spring = FromUnixSeconds(1'774'746'000);  // 2026-03-29T01:00:00Z
    const Clock::TimePoint autumn = FromUnixSeconds(1'792'890'000);  // 2026-10-25T01:00:00Z
    // Each switch is probed one second before and exactly at the change, so an offset that flips a
    // second late or early fails.
    EXPECT_EQ(Clock::Current().LocalOffsetSecondsAt(spring - 1s), 3600);
    EXPECT_EQ(Clock::Current().LocalOffsetSecondsAt(spring), 7200);
    EXPECT_EQ(Clock::Current().LocalOffsetSecondsAt(autumn - 1s), 7200);
    EXPECT_EQ(Clock::Current().LocalOffsetSecondsAt(autumn), 3600);
    // A manual clock has one offset at every moment.
    const ManualClock manual(spring, 3600);
    EXPECT_EQ(manual.LocalOffsetSecondsAt(spring + 24h * 200), 3600);
    if (saved) {
        ::setenv("TZ", saved->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(ClockTest, UnixSecondsAndTimestampsRoundDown)
{
    const Clock::TimePoint t = FromUnixSeconds(1'798'243'200) + 8h + 123ms + 999us;  // 2026-12-26
    EXPECT_EQ(UnixSeconds(t), 1'798'243'200 + 8 * 3600);
    EXPECT_EQ(FormatUtcTimestamp(t), "2026-12-26T08:00:00.123Z");
    // Rounding is towards the past, not towards zero: 1 ms before the epoch is second -1, with
    // .999 left over.
    EXPECT_EQ(UnixSeconds(FromUnixSeconds(0) - 1ms), -1);
    EXPECT_EQ(FormatUtcTimestamp(FromUnixSeconds(0) - 1ms), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(FormatUtcTimestamp(FromUnixSeconds(951'782'400)), "2000-02-29T00:00:00.000Z");

    char small[8] = "xxxxxxx";
    // The text needs 24 characters and a terminator, so 8 bytes are too few: the call returns 0
    // and leaves an empty string, not a cut-off timestamp.
    EXPECT_EQ(FormatUtcTimestamp(t, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
}

}  // namespace
}  // namespace eng
