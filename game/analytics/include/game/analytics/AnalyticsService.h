#pragma once

#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/ExceptionInfo.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAnalyticsService.h"
#include "game/analytics/ICpaEventsService.h"

#include "platform/attribution/AttributionRecord.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Services::Analytics {

// The typed analytics pipeline. Each tracked event goes to the handler of its
// type, which writes it to up to four sinks in a fixed order: the debug log
// (debug devices only), the mobile analytics service (through
// FirebaseEventBuilder), the backend client, and the attribution SDK (while it
// is enabled). A failing sink is reported and the others still run.
//
// Until the SDK reports itself initialised, tracked events only wait in a
// queue (bounded: see kQueueBound); the first TrackEvent after that replays
// them in order, each guarded on its own, and then handles its own event.
//
// Threads: TrackEvent may be called from any thread. One re-entrant lock is
// held across the replay and each event's handling, so events are handled one
// at a time; the builder's queue lock is only ever taken inside it. A failure
// reported while an exception event is being handled on the same thread goes
// to the engine log only, which ends any chain of failure reports.
//
// Uses AnalyticsPlatform::Current(), which must be installed first.
class AnalyticsService final : public IAnalyticsService, private ISinkGuard {
public:
    // Calls waiting for the SDK beyond this are dropped and counted, except
    // events whose MustKeep() is true.
    static constexpr std::size_t kQueueBound = 10000;

    // Registers the built-in handlers of the start, level, consent,
    // advertising, analytics-initialisation, exception and CPA events, then starts
    // the attribution SDK with the session callback parameters
    // "config_version_initial", "config_version_current" and "session_id"
    // ("0") and this service's attribution-change handling.
    AnalyticsService(std::string currentConfigVersion, std::string initialConfigVersion);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void RegisterEventHandler(std::shared_ptr<IAnalyticsEventHandler> handler) override;

    // The milestone tracker told of completed levels and shown ads; may be null.
    void SetCpaEventsService(std::shared_ptr<ICpaEventsService> cpaEventsService);

    // The SDK's error report: one line to the engine's error log and, once the
    // SDK is initialised, an exception event with the message and the cause.
    // Never throws.
    void LogError(std::string_view message, const std::optional<ExceptionInfo>& cause = std::nullopt);

    // The attribution SDK's change callback (any thread): stores the
    // attribution with the backend client, sends it as "conversion_data" and
    // logs "attribution_change" to the analytics service.
    void HandleAttributionChange(const Platform::AttributionRecord& attribution);

    // A copy of the session context.
    GameContext Context() const;
    std::size_t QueuedCallCount() const;
    std::uint64_t DroppedCallCount() const;

protected:
    void Track(AnalyticsEventCall call) override;

private:
    struct Liveness;

    void Handle(const AnalyticsEventCall& call);
    void RegisterBuiltInHandlers();
    void StartAdjust();
    bool IsOpen(AnalyticsSink sink) const override;
    void Run(AnalyticsSink sink, const std::function<void()>& operation) override;

    mutable std::recursive_mutex m_lock;
    std::unordered_map<std::type_index, std::shared_ptr<IAnalyticsEventHandler>> m_handlers;
    std::shared_ptr<ICpaEventsService> m_cpaEventsService;
    GameContext m_gameContext;
    std::vector<AnalyticsEventCall> m_eventsQueue;
    std::uint64_t m_droppedCalls = 0;
    std::uint64_t m_droppedReported = 0;
    // Lets the attribution SDK's callback, which may outlive this object, find
    // out that it is gone.
    std::shared_ptr<Liveness> m_liveness;
};

}  // namespace Services::Analytics
