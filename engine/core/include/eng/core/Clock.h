#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// The wall clock: what time and date it is for the player (daily rewards,
// event calendars, timestamps in saves and logs). Not for frame timing, which
// the frame loop's clock does. Code asks Clock::Current(); tests install a
// ManualClock to control the date. Callable from any thread.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::system_clock::duration;
    using LocalTimePoint = std::chrono::local_time<Duration>;

    Clock() = default;
    // A clock destroyed while current stops being current (the system clock takes over).
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Now, in UTC (system_clock: Unix time).
    virtual TimePoint UtcNow() const;
    // How many seconds local time is ahead of UTC at UtcNow() (negative west
    // of Greenwich), from the C library's time zone (TZ, /etc/localtime).
    virtual int LocalOffsetSeconds() const;
    // The same at any moment: the offset a summer-time switch between now
    // and then gives (a date planned for later is local in that moment's
    // offset, not today's).
    virtual int LocalOffsetSecondsAt(TimePoint moment) const;
    // Now, on the player's local calendar.
    LocalTimePoint LocalNow() const;

    // The clock in use: the system clock unless one was installed.
    static Clock& Current();
    // Installs a clock that must outlive its use; nullptr restores the system
    // clock. Called by tests and at startup, not while other threads read
    // the clock being replaced.
    static void SetCurrent(Clock* clock);
};

// A clock that only moves when told to; starts at the given time (the Unix
// epoch by default) with a local offset of 0, the same at every moment
// (a zone without summer time). Thread-safe.
class ManualClock : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint(), int localOffsetSeconds = 0);

    TimePoint UtcNow() const override;
    int LocalOffsetSeconds() const override;
    int LocalOffsetSecondsAt(TimePoint moment) const override;

    void Set(TimePoint now);
    void Advance(Duration by);
    void SetLocalOffsetSeconds(int seconds);

private:
    std::atomic<Duration::rep> m_sinceEpoch;
    std::atomic<int> m_localOffsetSeconds;
};

// Whole seconds since the Unix epoch, rounded down (also before 1970).
std::int64_t UnixSeconds(Clock::TimePoint time);
Clock::TimePoint FromUnixSeconds(std::int64_t seconds);

// "2026-12-26T08:00:00.123Z": UTC, milliseconds rounded down.
std::string FormatUtcTimestamp(Clock::TimePoint time);
// The same into a caller's buffer, without allocating; returns the length
// written (0 when the buffer is smaller than kUtcTimestampBufferSize). The
// text is zero-terminated.
constexpr std::size_t kUtcTimestampBufferSize = 32;
std::size_t FormatUtcTimestamp(Clock::TimePoint time, char* buffer, std::size_t size);

}  // namespace eng
