/*
 * Holds events back until the SDK is marked ready, then sends them in arrival order. SetReady just
 * raises the flag; the waiting events go out with the next LogEvent call, ahead of that call's own
 * event. One mutex covers both the queue and the sending, so calls from several threads cannot
 * interleave or overtake the backlog. The backlog is bounded, except for a fixed set of event
 * names.
 */
#include "game/analytics/FirebaseEventQueue.h"

#include "eng/core/Log.h"

#include <array>
#include <exception>

namespace Services::Analytics {

FirebaseEventQueue::FirebaseEventQueue(Platform::IAnalyticsSdk& sdk, std::size_t bound)
    : m_sdk(sdk), m_bound(bound)
{
}

void FirebaseEventQueue::SetReady()
{
    m_ready.store(true);
}

void FirebaseEventQueue::LogEvent(std::string name, std::vector<Platform::AnalyticsParameter> parameters)
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_ready.load()) {
            Enqueue(FirebaseEvent{std::move(name), std::move(parameters)});
            return;
        }
        // Counts the events the SDK accepted. If the third of five throws, sent is 2, so two are
        // erased and the third stays at the front for the next attempt.
        std::size_t sent = 0;
        try {
            for (; sent < m_queue.size(); ++sent) {
                m_sdk.LogEvent(m_queue[sent].Name, m_queue[sent].Parameters);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(sent));
        if (failure) {
            // The backlog is still waiting, so the new event joins behind it to keep the order.
            Enqueue(FirebaseEvent{std::move(name), std::move(parameters)});
        } else {
            try {
                m_sdk.LogEvent(name, parameters);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    // The failure is rethrown after the lock is released, so the caller's handler may log again
    // without deadlock.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::size_t FirebaseEventQueue::QueuedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool FirebaseEventQueue::IsKeptEventName(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> kKept = {
        "first_game_start",    "game_start",          "ad_revenue",           "ad_impression",
        "soft_currency_moved", "hard_currency_moved", "room_filled_and_set",  "decor_each_acquired",
        "exception",           "attribution_change",  "soft_bought_for_hard", "first_open",
    };
    for (std::string_view kept : kKept) {
        if (kept == name) {
            return true;
        }
    }
    return false;
}

void FirebaseEventQueue::Enqueue(FirebaseEvent event)
{
    // Callers hold the mutex. Names on the kept list are queued even at the bound, so the queue
    // can grow past it.
    if (m_queue.size() >= m_bound && !IsKeptEventName(event.Name)) {
        // fetch_add returns the earlier count, so the warning appears for the first drop alone
        // while later ones are just counted.
        if (m_dropped.fetch_add(1) == 0) {
            eng::LogWarning("Analytics",
                            eng::Str("The analytics service is not ready and ", m_bound,
                                     " events are waiting; further events are dropped and counted"));
        }
        return;
    }
    m_queue.push_back(std::move(event));
}

}  // namespace Services::Analytics
