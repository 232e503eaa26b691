#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// One background thread running jobs in the order they were given. The
// destructor drops the jobs not yet started, waits for the running one and
// joins the thread.
class AssetWorker {
public:
    AssetWorker();
    ~AssetWorker();
    AssetWorker(const AssetWorker&) = delete;
    AssetWorker& operator=(const AssetWorker&) = delete;

    // Callable from any thread.
    void Run(std::function<void()> job);
    // Blocks until no job is queued or running, or the time-out has passed;
    // true when idle. A finished job has posted its completion already.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_running = false;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;  // last: starts once the members above exist
};

}  // namespace eng
