#pragma once

#include "platform/watchdog/IAnrWatchdogPlugin.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {
class Engine;
}

namespace Platform {

// A watchdog thread over the main loop's heartbeat. The main thread calls
// Heartbeat once per frame (AttachTo adds a frame hook that does); once
// Initialize has started the watch, a heartbeat missing for longer than the
// time-out is logged as a warning on the "watchdog" channel and reported to
// the stall listener, once per stall; the first heartbeat after it logs the
// recovery. The watch stops when the object is destroyed.
class DesktopAnrWatchdog : public IAnrWatchdogPlugin {
public:
    // Where heartbeats and silences are timed: the steady clock unless
    // another is given (tests give one they move by hand). Called from the
    // main thread and the watch thread; must not allocate.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    DesktopAnrWatchdog() = default;
    explicit DesktopAnrWatchdog(TimeSource now);
    // Stops the thread and removes the frame hook (the engine must still be alive).
    ~DesktopAnrWatchdog() override;
    DesktopAnrWatchdog(const DesktopAnrWatchdog&) = delete;
    DesktopAnrWatchdog& operator=(const DesktopAnrWatchdog&) = delete;

    // Answers false: a watch that has just started has seen no stall.
    bool Initialize(int timeoutMilliseconds) override;
    void SetStallListener(StallListener listener) override;

    // Main thread, once per frame; cheap (one atomic store) and allocation-free.
    void Heartbeat();
    // Adds a first-phase frame hook calling Heartbeat; once per engine.
    void AttachTo(eng::Engine& engine);

    bool Watching() const { return m_watching.load(); }
    // Stalls reported since construction.
    int StallCount() const { return m_stalls.load(); }

private:
    std::int64_t NowNanos() const;
    void WatchLoop();

    TimeSource m_now;
    std::atomic<std::int64_t> m_lastBeat{0};
    std::atomic<std::int64_t> m_timeoutNanos{0};
    std::atomic<bool> m_watching{false};
    std::atomic<int> m_stalls{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    StallListener m_listener;
    std::thread m_thread;

    eng::Engine* m_engine = nullptr;
    std::uint64_t m_hook = 0;
};

}  // namespace Platform
