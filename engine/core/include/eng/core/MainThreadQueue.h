#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Work handed from worker threads (asset loads, web requests, SDK callbacks)
// to the main thread. Post is callable from any thread; Drain runs on the
// main thread, once per frame inside the frame loop, and runs the actions in
// the order they were posted. An action posted while draining runs in the
// next drain.
class MainThreadQueue {
public:
    void Post(std::function<void()> action);
    // Runs what was posted before this call; returns how many actions ran.
    std::size_t Drain();
    std::size_t Pending() const;

    // The queue of the running engine. Libraries post their completions here;
    // the frame loop drains it.
    static MainThreadQueue& Main();

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    std::vector<std::function<void()>> m_running;
};

}  // namespace eng
