#pragma once

#include "platform/analytics/AnalyticsParameter.h"
#include "platform/analytics/IAnalyticsSdk.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Services::Analytics {

// The rule that nothing reaches the analytics service before it reported
// itself ready: events logged earlier wait here, oldest first, and are sent
// in front of the first event logged after readiness. Callable from any
// thread; its lock may be taken while the pipeline's lock is held, never the
// other way round.
class FirebaseEventQueue {
public:
    // Events waiting beyond this are dropped (and counted), except those
    // named in KeptEventNames.
    static constexpr std::size_t kDefaultBound = 10000;

    struct FirebaseEvent {
        std::string Name;
        std::vector<Platform::AnalyticsParameter> Parameters;
    };

    explicit FirebaseEventQueue(Platform::IAnalyticsSdk& sdk, std::size_t bound = kDefaultBound);

    // Set once by the analytics-service initialiser; never cleared.
    void SetReady();
    bool IsReady() const { return m_ready.load(); }

    // Sends the event, after every waiting one, when ready; otherwise queues
    // it. A waiting event leaves the queue once it was sent; when a send
    // fails, the failed event and those behind it stay queued, this event is
    // queued behind them, and the failure is thrown to the caller after the
    // lock is released.
    void LogEvent(std::string name, std::vector<Platform::AnalyticsParameter> parameters);

    std::size_t QueuedCount() const;
    std::uint64_t DroppedCount() const { return m_dropped.load(); }

    static bool IsKeptEventName(std::string_view name);

private:
    void Enqueue(FirebaseEvent event);

    Platform::IAnalyticsSdk& m_sdk;
    const std::size_t m_bound;
    std::atomic<bool> m_ready{false};
    mutable std::mutex m_mutex;
    std::vector<FirebaseEvent> m_queue;
    std::atomic<std::uint64_t> m_dropped{0};
};

}  // namespace Services::Analytics
