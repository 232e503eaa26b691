/*
 * Lets threads hand over actions that the thread calling Drain then runs in posting order.
 */
#include "eng/core/MainThreadQueue.h"

#include <utility>

namespace eng {

void MainThreadQueue::Post(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(action));
}

std::size_t MainThreadQueue::Drain()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) {
            return 0;
        }
        // Swapping the lists lets actions run without the lock. An action may therefore post
        // another, which waits for the next Drain. As m_running is shared, Drain must not overlap
        // itself or be called from an action.
        m_running.swap(m_pending);
    }
    const std::size_t n = m_running.size();
    for (auto& action : m_running) {
        action();
    }
    m_running.clear();
    return n;
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

MainThreadQueue& MainThreadQueue::Main()
{
    static MainThreadQueue* queue = new MainThreadQueue();  // worker threads may post during teardown
    return *queue;
}

}  // namespace eng
