#include "platform/watchdog/DesktopAnrWatchdog.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Platform::AnrStall;
using Platform::DesktopAnrWatchdog;

// Counts the stalls the watchdog reports and lets a test wait for one.
struct StallSink {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    AnrStall last;

    void operator()(const AnrStall& stall)
    {
        std::lock_guard lock(mutex);
        ++count;
        last = stall;
        changed.notify_all();
    }
    // Waits (in real time) for the n-th report; the bound only matters when it never comes.
    bool WaitFor(int n, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return count >= n; });
    }
    int Count()
    {
        std::lock_guard lock(mutex);
        return count;
    }
};

// The watchdog's time, moved only by the test: no real delay on a loaded
// machine can look like a stall, and reported stall lengths are exact.
class ManualTime {
public:
    DesktopAnrWatchdog::TimeSource Source()
    {
        return [this] {
            return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(m_nanos.load()));
        };
    }
    void Advance(std::chrono::milliseconds by) { m_nanos.fetch_add(std::chrono::nanoseconds(by).count()); }

private:
    std::atomic<std::int64_t> m_nanos{std::chrono::nanoseconds(1000s).count()};
};

// Lets the watch thread (which looks every quarter time-out of real time) look
// a few times; a check that nothing happened is only weaker, never wrong, if
// the machine is too slow for it to look.
void LetTheWatchLook()
{
    std::this_thread::sleep_for(100ms);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class DesktopAnrWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    ManualTime time;
};

TEST_F(DesktopAnrWatchdogTest, ReportsAStalledThreadOncePerStallAndNotATickingOne)
{
    StallSink sink;
    eng::LogCapture log;
    DesktopAnrWatchdog watchdog(time.Source());
    watchdog.SetStallListener([&sink](const AnrStall& stall) { sink(stall); });
    EXPECT_FALSE(watchdog.Initialize(60));

    // Beating every 10 ms for 300 ms: nothing.
    for (int i = 0; i < 30; ++i) {
        time.Advance(10ms);
        watchdog.Heartbeat();
        std::this_thread::sleep_for(3ms);
    }
    LetTheWatchLook();
    EXPECT_EQ(sink.Count(), 0);

    time.Advance(100ms);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.last.stalledFor, 100ms);
    EXPECT_EQ(sink.last.timeout, 60ms);
    EXPECT_TRUE(log.Contains("The main thread has not responded for 100 ms (time-out 60 ms)"));
    // Still stalled: the same stall is not reported again.
    time.Advance(200ms);
    LetTheWatchLook();
    EXPECT_EQ(sink.Count(), 1);

    watchdog.Heartbeat();
    EXPECT_TRUE(WaitUntil([&] { return log.Contains("The main thread is responding again"); }));
    LetTheWatchLook();
    EXPECT_EQ(sink.Count(), 1);

    time.Advance(61ms);
    ASSERT_TRUE(sink.WaitFor(2));
    EXPECT_EQ(sink.last.stalledFor, 61ms);
    EXPECT_EQ(watchdog.StallCount(), 2);
}

TEST_F(DesktopAnrWatchdogTest, NothingIsWatchedBeforeInitializeAndBadTimeOutsAreRefused)
{
    StallSink sink;
    DesktopAnrWatchdog watchdog(time.Source());
    watchdog.SetStallListener([&sink](const AnrStall& stall) { sink(stall); });
    time.Advance(10s);
    LetTheWatchLook();
    EXPECT_FALSE(watchdog.Watching());
    EXPECT_THROW(watchdog.Initialize(0), std::invalid_argument);
    EXPECT_THROW(watchdog.Initialize(-5), std::invalid_argument);
    EXPECT_FALSE(watchdog.Watching());
    EXPECT_EQ(sink.Count(), 0);
}

}  // namespace
