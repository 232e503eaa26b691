/*
 * Measures how long the main thread has been silent. Heartbeat stores the current time in an
 * atomic; WatchLoop, on its own thread, wakes several times per time-out and compares that beat
 * with the clock. Initialize sets the time-out and starts the thread on its first successful call.
 * The beat and time-out are atomics, so Heartbeat takes no lock, while the mutex guards the stop
 * flag and the listener.
 */
#include "platform/watchdog/DesktopAnrWatchdog.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Platform {

namespace {
constexpr const char* kChannel = "watchdog";
// The watch looks this many times per time-out, at most every 100 ms.
constexpr std::int64_t kChecksPerTimeout = 4;
constexpr std::int64_t kMaxCheckIntervalNanos = 100'000'000;
}  // namespace

DesktopAnrWatchdog::DesktopAnrWatchdog(TimeSource now) : m_now(std::move(now)) {}

DesktopAnrWatchdog::~DesktopAnrWatchdog()
{
    // The hook goes first, because its lambda holds this object and must not run once destruction
    // is under way.
    if (m_engine != nullptr) {
        m_engine->RemoveHook(m_hook);
    }
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the watch thread cannot miss it between testing the flag and
        // going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::int64_t DesktopAnrWatchdog::NowNanos() const
{
    const std::chrono::steady_clock::time_point now = m_now ? m_now() : std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
}

bool DesktopAnrWatchdog::Initialize(int timeoutMilliseconds)
{
    if (timeoutMilliseconds <= 0) {
        throw std::invalid_argument("the watchdog time-out must be a positive number of milliseconds");
    }
    // Widened to 64 bits before multiplying: as a 32-bit int, anything above 2147 ms would
    // overflow.
    m_timeoutNanos.store(std::int64_t{timeoutMilliseconds} * 1'000'000);
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) {
        // Silence counts from this moment; without it the thread would measure from the initial
        // beat of 0 and could report a stall at once.
        m_lastBeat.store(NowNanos());
        m_watching.store(true);
        m_thread = std::thread([this] { WatchLoop(); });
    }
    m_wake.notify_all();
    return false;
}

void DesktopAnrWatchdog::SetStallListener(StallListener listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void DesktopAnrWatchdog::Heartbeat()
{
    // Relaxed order is enough because the beat publishes no other data.
    m_lastBeat.store(NowNanos(), std::memory_order_relaxed);
}

void DesktopAnrWatchdog::AttachTo(eng::Engine& engine)
{
    // Further calls are ignored, even with another engine, since there is room to remember one
    // hook only.
    if (m_engine != nullptr) {
        return;
    }
    m_engine = &engine;
    m_hook = engine.AddHook(
        eng::FramePhase::Input, [this] { Heartbeat(); }, -1000);
}

void DesktopAnrWatchdog::WatchLoop()
{
    // The beat that was last reported as stalled; a later beat ends the stall.
    std::int64_t stalledBeat = -1;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // Read again on each pass, so a later Initialize changes the time-out without restarting
        // the thread.
        const std::int64_t timeout = m_timeoutNanos.load();
        const std::int64_t interval =
            std::clamp<std::int64_t>(timeout / kChecksPerTimeout, 1'000'000, kMaxCheckIntervalNanos);
        m_wake.wait_for(lock, std::chrono::nanoseconds(interval), [this] { return m_stop; });
        if (m_stop) {
            break;
        }
        // The time first: a beat landing between the two reads then shortens
        // the silence instead of lengthening it, so a ticking loop is never
        // taken for a stalled one.
        const std::int64_t now = NowNanos();
        const std::int64_t beat = m_lastBeat.load(std::memory_order_relaxed);
        const std::int64_t silent = now - beat;
        // Handled before the stall test, so a beat that has itself gone stale can be reported as a
        // new stall in the same pass.
        if (stalledBeat >= 0 && beat != stalledBeat) {
            stalledBeat = -1;
            eng::LogInfo(kChannel, "The main thread is responding again");
        }
        // Strictly longer: with a 60 ms time-out, 60 ms of silence passes and 61 ms is a stall.
        if (stalledBeat < 0 && silent > timeout) {
            stalledBeat = beat;
            m_stalls.fetch_add(1);
            const AnrStall stall{
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(silent)),
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(timeout))};
            eng::LogWarning(kChannel,
                            eng::Str("The main thread has not responded for ", stall.stalledFor.count(),
                                     " ms (time-out ", stall.timeout.count(), " ms)"));
            // The copy lets the listener run unlocked, so it can be replaced meanwhile and a slow
            // one does not block SetStallListener.
            StallListener listener = m_listener;
            lock.unlock();
            if (listener) {
                listener(stall);
            }
            lock.lock();
        }
    }
    m_watching.store(false);
}

}  // namespace Platform
