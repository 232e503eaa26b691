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
        }
        try {
            job();
        } catch (const std::exception& e) {
            LogError("assets", Str("asset worker job failed: ", e.what()));
        }
    }
}

}  // namespace eng
