/*
 * Runs queued jobs one at a time, in order, on a thread owned by the object. Run and the
 * destructor signal the thread through m_wake, and the thread reports each finished job through
 * m_idle. The mutex guards the queue and both flags.
 */
#include "AssetWorker.h"

#include "eng/core/Log.h"

#include <exception>
#include <utility>

namespace eng {

AssetWorker::AssetWorker() : m_thread([this] { Loop(); }) {}

AssetWorker::~AssetWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Jobs not yet started are dropped; the join below waits for a running one.
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void AssetWorker::Run(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void AssetWorker::Loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop, so WaitIdle cannot mistake a job just taken for
            // idleness.
            m_running = true;
        }
        try {
            // Runs unlocked, so a job may itself call Run.
            job();
        } catch (const std::exception& e) {
            LogError("assets", Str("asset worker job failed: ", e.what()));
        }
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_idle.notify_all();
    }
}

bool AssetWorker::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_stopping || (m_jobs.empty() && !m_running); });
}

}  // namespace eng
