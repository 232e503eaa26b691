#include "platform/watchdog/DesktopAnrWatchdog.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    bool WaitFor(int n, std::chrono::milliseconds timeout)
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

class DesktopAnrWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
};

// A stand-in for the main loop: beats every few milliseconds until told to
// stall, then stays silent until told to resume.
class TickingThread {
public:
    explicit TickingThread(DesktopAnrWatchdog& watchdog)
        : m_thread([this, &watchdog] {
              while (!m_stop.load()) {
                  if (!m_stalled.load()) {
                      watchdog.Heartbeat();
                  }
                  std::this_thread::sleep_for(2ms);
              }
          })
    {
    }
    ~TickingThread()
    {
        m_stop.store(true);
        m_thread.join();
    }
    void Stall(bool stalled) { m_stalled.store(stalled); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_thread;
};

TEST_F(DesktopAnrWatchdogTest, ReportsAStalledThreadOncePerStallAndNotATickingOne)
{
    StallSink sink;
    eng::LogCapture log;
    DesktopAnrWatchdog watchdog;
    watchdog.SetStallListener([&sink](const AnrStall& stall) { sink(stall); });
    TickingThread loop(watchdog);
    EXPECT_FALSE(watchdog.Initialize(60));

    // Ticking for several time-outs: nothing.
    EXPECT_FALSE(sink.WaitFor(1, 300ms));

    loop.Stall(true);
    ASSERT_TRUE(sink.WaitFor(1, 2s));
    EXPECT_GE(sink.last.stalledFor, 60ms);
    EXPECT_EQ(sink.last.timeout, 60ms);
    // Still stalled: the same stall is not reported again.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink.Count(), 1);
    EXPECT_TRUE(log.Contains("The main thread has not responded for"));

    loop.Stall(false);
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(log.Contains("The main thread is responding again"));
    EXPECT_EQ(sink.Count(), 1);

    loop.Stall(true);
    ASSERT_TRUE(sink.WaitFor(2, 2s));
    EXPECT_EQ(watchdog.StallCount(), 2);
}

TEST_F(DesktopAnrWatchdogTest, NothingIsWatchedBeforeInitializeAndBadTimeOutsAreRefused)
{
    StallSink sink;
    DesktopAnrWatchdog watchdog;
    watchdog.SetStallListener([&sink](const AnrStall& stall) { sink(stall); });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(watchdog.Watching());
    EXPECT_THROW(watchdog.Initialize(0), std::invalid_argument);
    EXPECT_THROW(watchdog.Initialize(-5), std::invalid_argument);
    EXPECT_FALSE(watchdog.Watching());
    EXPECT_EQ(sink.Count(), 0);
}

}  // namespace
