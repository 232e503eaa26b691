/*
 * Takes analytics events, keeps the session context and passes each event to its sinks through the
 * handler registered for its type. Track queues calls until the SDK is initialized; the next call
 * after that replays the queue and is then handled itself. Handle updates the context, finds the
 * handler and runs the sinks. Failures go to LogError, which writes to the engine log and can
 * track an exception event, so this code can be re-entered on the same thread. The constructor
 * also starts attribution, whose changes arrive through a callback.
 */
#include "game/analytics/AnalyticsService.h"

#include "game/analytics/AdLoadFailedEventHandler.h"
#include "game/analytics/AdLoadedEventHandler.h"
#include "game/analytics/AdNoFillEventHandler.h"
#include "game/analytics/AdRequestEventHandler.h"
#include "game/analytics/AdRevenuePaidEventHandler.h"
#include "game/analytics/AdRewardReceivedEventHandler.h"
#include "game/analytics/AdShownEventHandler.h"
#include "game/analytics/AdStartEventHandler.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/ConsentErrorEventHandler.h"
#include "game/analytics/ConsentGrantedEventHandler.h"
#include "game/analytics/ConsentInitEventHandler.h"
#include "game/analytics/ConsentStatusEventHandler.h"
#include "game/analytics/CpaAnalyticsEvent.h"
#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/FirebaseInitEventHandler.h"
#include "game/analytics/FirstGameStartEventHandler.h"
#include "game/analytics/GameStartEventHandler.h"
#include "game/analytics/LevelCompleteEventHandler.h"
#include "game/analytics/LevelFailEventHandler.h"
#include "game/analytics/LevelRestartEventHandler.h"
#include "game/analytics/LevelStartEventHandler.h"
#include "game/analytics/LumenoExceptionEvent.h"
#include "game/analytics/TextScrubber.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <climits>
#include <stdexcept>

namespace Services::Analytics {
namespace {

constexpr std::string_view kErrorChannel = "Lumeno";

// Depth of exception events being handled on this thread. While above 0 a
// failure goes to the engine log only: reporting it would track another
// exception event, which could fail the same way without end.
thread_local int t_exceptionEventDepth = 0;

// Raises the depth while the scope lives and lowers it on any exit, including an exception. A
// count lets an inner scope end without clearing the outer one. Copying is barred because a copy
// would lower the depth once more than it was raised.
struct ExceptionEventScope {
    explicit ExceptionEventScope(bool active) : m_active(active)
    {
        // An inactive scope leaves the counter alone, so Handle can declare one for any event
        // without branching.
        if (m_active) {
            ++t_exceptionEventDepth;
        }
    }
    ~ExceptionEventScope()
    {
        if (m_active) {
            --t_exceptionEventDepth;
        }
    }
    ExceptionEventScope(const ExceptionEventScope&) = delete;
    ExceptionEventScope& operator=(const ExceptionEventScope&) = delete;

    bool m_active;
};

const char* FailureMessage(AnalyticsSink sink)
{
    switch (sink) {
        case AnalyticsSink::Debug:
            return "Failure while tracking debug event";
        case AnalyticsSink::Firebase:
            return "Failure while tracking firebase event";
        case AnalyticsSink::Orlenta:
            return "Failure while tracking orlenta event";
        case AnalyticsSink::Adjust:
            // Adjust shares the return below with values outside the enum, which gives the
            // function a result on each path.
            break;
    }
    return "Failure while tracking adjust event";
}

// The first four characters of an id, for log lines.
std::string MaskId(std::string_view id)
{
    // "ab12cd34" becomes "ab12****". An id of one to four characters becomes "****", since its
    // prefix would reveal it whole, and an empty id stays empty, so a missing one can be told
    // apart.
    return id.size() <= 4 ? std::string(id.empty() ? "" : "****") : std::string(id.substr(0, 4)) + "****";
}

}  // namespace

// Shared by the service and the attribution callback, so it lasts as long as either holds it. A
// null pointer inside means that the service is gone.
struct AnalyticsService::Liveness {
    std::atomic<AnalyticsService*> service;
};

AnalyticsService::AnalyticsService(std::string currentConfigVersion, std::string initialConfigVersion)
    : m_gameContext(std::move(currentConfigVersion), std::move(initialConfigVersion)),
      m_liveness(std::make_shared<Liveness>())
{
    // The order matters: the pointer must be set and the handlers registered before StartAdjust,
    // because the attribution callback could come as soon as the SDK starts.
    m_liveness->service.store(this);
    RegisterBuiltInHandlers();
    StartAdjust();
}

AnalyticsService::~AnalyticsService()
{
    // A callback that arrives after this finds null and does nothing.
    m_liveness->service.store(nullptr);
}

// An event type can have one handler, so listing a type twice here would make the constructor
// throw. A type with no entry, here or added later, ends in the "No event handler found" error of
// Handle.
void AnalyticsService::RegisterBuiltInHandlers()
{
    RegisterEventHandler(std::make_shared<Handlers::FirstGameStartEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::GameStartEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::LevelStartEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::LevelRestartEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::LevelCompleteEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::LevelFailEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdLoadedEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdLoadFailedEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdNoFillEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdRequestEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdRevenuePaidEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdShownEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdStartEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::AdRewardReceivedEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::ConsentInitEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::ConsentStatusEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::ConsentErrorEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::ConsentGrantedEventHandler>());
    RegisterEventHandler(std::make_shared<Handlers::FirebaseInitEventHandler>());
    RegisterEventHandler(Events::LumenoExceptionEvent::Handler());
    RegisterEventHandler(Events::CpaAnalyticsEvent::Handler());
}

void AnalyticsService::RegisterEventHandler(std::shared_ptr<IAnalyticsEventHandler> handler)
{
    if (!handler) {
        throw std::invalid_argument("An event handler is required");
    }
    // Read before the handler is moved into the map.
    const AnalyticsEventType type = handler->EventType();
    std::lock_guard lock(m_lock);
    // emplace would keep the old handler and silently ignore the new one, so a duplicate is
    // refused with an exception.
    if (m_handlers.contains(type.index)) {
        throw std::invalid_argument(eng::Str("Event handler already registered for ", type.name));
    }
    m_handlers.emplace(type.index, std::move(handler));
}

void AnalyticsService::SetCpaEventsService(std::shared_ptr<ICpaEventsService> cpaEventsService)
{
    std::lock_guard lock(m_lock);
    // Null is accepted and turns these reports off; Handle tests the pointer before each use.
    m_cpaEventsService = std::move(cpaEventsService);
}

void AnalyticsService::Track(AnalyticsEventCall call)
{
    try {
        // Held while the sinks run, so events are handled one at a time and each sees the context
        // meant for it. A sink failure can lead through LogError back to TrackEvent on this
        // thread, so m_lock must allow its owner to lock it again.
        std::lock_guard lock(m_lock);
        if (!AnalyticsPlatform::Current().Lumeno().IsInitialized()) {
            // At the bound an event is dropped unless MustKeep holds, so the queue can grow past
            // kQueueBound by the events that must be kept.
            if (m_eventsQueue.size() >= kQueueBound && !call.event->MustKeep()) {
                // The count before the increment is tested, so the warning is logged for the first
                // drop alone; later drops are just counted.
                if (m_droppedCalls++ == 0) {
                    eng::LogWarning(kErrorChannel, eng::Str(kQueueBound,
                                                            " analytics events wait for the SDK; "
                                                            "further events are dropped and counted"));
                }
                return;
            }
            m_eventsQueue.push_back(std::move(call));
            return;
        }
        if (!m_eventsQueue.empty()) {
            // The queue is emptied before the replay, so a Track call made by a sink meanwhile
            // does not send the same events again. The clear() is there because a moved-from
            // vector has no specified content.
            std::vector<AnalyticsEventCall> calls = std::move(m_eventsQueue);
            m_eventsQueue.clear();
            // Reports just the drops since the last notice: with 12 dropped and 0 reported it logs
            // 12 and sets both to 12, so a later replay stays silent unless more were dropped.
            if (m_droppedCalls > m_droppedReported) {
                eng::LogWarning(kErrorChannel,
                                eng::Str(m_droppedCalls - m_droppedReported,
                                         " analytics events were dropped while waiting for the SDK"));
                m_droppedReported = m_droppedCalls;
            }
            for (const AnalyticsEventCall& queued : calls) {
                // One try per queued call, so a failing one costs neither the rest of the queue
                // nor the new call.
                try {
                    Handle(queued);
                } catch (...) {
                    LogError("Failure while tracking event", ExceptionInfo::From(std::current_exception()));
                }
            }
        }
        // Runs after the replay, which keeps events in the order in which they were tracked.
        Handle(call);
    } catch (...) {
        LogError("Failure while tracking event", ExceptionInfo::From(std::current_exception()));
    }
}

void AnalyticsService::Handle(const AnalyticsEventCall& call)
{
    // Numbers the events within a session and stays at INT_MAX, where another step would overflow.
    m_gameContext.SessionEventId =
        m_gameContext.SessionEventId < INT_MAX ? m_gameContext.SessionEventId + 1 : INT_MAX;

    const auto* exceptionEvent = dynamic_cast<const Events::LumenoExceptionEvent*>(call.event.get());
    // Lives until Handle returns, so it also covers the sinks run at the end.
    const ExceptionEventScope scope(exceptionEvent != nullptr);
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    if (exceptionEvent != nullptr) {
        Platform::IAnalyticsSdk& sdk = platform.AnalyticsSdk();
        // The crash report is sent here and not by the handler. Message and stack trace pass
        // through TextScrubber first; the type name goes as it is.
        if (FirebaseEventBuilder::FirebaseReady() && sdk.IsCrashCollectionEnabled()) {
            if (exceptionEvent->Cause) {
                sdk.RecordException(exceptionEvent->Cause->typeName,
                                    TextScrubber::Scrub(exceptionEvent->Cause->message),
                                    TextScrubber::Scrub(exceptionEvent->Cause->stackTrace));
            }
            if (exceptionEvent->Message) {
                sdk.CrashLog(TextScrubber::Scrub(*exceptionEvent->Message));
            }
        }
    } else if (const auto* gameStart = dynamic_cast<const Events::GameStartEvent*>(call.event.get())) {
        // The context changes before the sinks read it, so the start event itself carries number 1
        // and the new session id, and the next event gets 2.
        m_gameContext.SessionEventId = 1;
        m_gameContext.SessionId = gameStart->SessionId;
    } else if (const auto* levelStart = dynamic_cast<const Events::LevelStartEvent*>(call.event.get())) {
        m_gameContext.CurrentLevel = levelStart->Level;
    } else if (const auto* levelComplete =
                   dynamic_cast<const Events::LevelCompleteEvent*>(call.event.get())) {
        if (m_cpaEventsService) {
            m_cpaEventsService->TrackLevelComplete(levelComplete->Level);
        }
    } else if (const auto* adShown = dynamic_cast<const Events::AdShownEvent*>(call.event.get())) {
        // A failed showing is not counted as an impression, though its event still goes to the
        // sinks.
        if (adShown->Success && m_cpaEventsService) {
            m_cpaEventsService->TrackAdImpression(adShown->AdvertisementType);
        }
    }

    // Looked up after the context update, so an event without a handler still advances the counter
    // and the session data.
    const auto found = m_handlers.find(call.type.index);
    if (found == m_handlers.end()) {
        LogError(eng::Str("No event handler found for [", call.type.name, "]"));
        return;
    }
    // The handler stays alive even if a sink registers or replaces handlers.
    const std::shared_ptr<IAnalyticsEventHandler> handler = found->second;
    call.runSinks(call, *handler, m_gameContext, *this);
}

// Debug is open just on debug devices and Adjust just while attribution is enabled; Firebase and
// Orlenta have no condition here.
bool AnalyticsService::IsOpen(AnalyticsSink sink) const
{
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    switch (sink) {
        case AnalyticsSink::Debug:
            return platform.Orlenta().IsDebugDevice();
        case AnalyticsSink::Adjust:
            return platform.Attribution().IsEnabled();
        case AnalyticsSink::Firebase:
        case AnalyticsSink::Orlenta:
            break;
    }
    return true;
}

void AnalyticsService::Run(AnalyticsSink sink, const std::function<void()>& operation)
{
    // Stops a sink's exception here, so the code that runs the sinks can go on to the next one.
    try {
        operation();
    } catch (...) {
        LogError(FailureMessage(sink), ExceptionInfo::From(std::current_exception()));
    }
}

void AnalyticsService::LogError(std::string_view message, const std::optional<ExceptionInfo>& cause)
{
    try {
        // The log line comes first, so the failure is recorded even when no event can be tracked.
        if (cause) {
            eng::LogError(kErrorChannel, eng::Str(message, ": ", cause->typeName, ": ", cause->message));
        } else {
            eng::LogError(kErrorChannel, message);
        }
        if (t_exceptionEventDepth > 0) {
            return;
        }
        // Before initialization the engine log is the only record: no exception event is created,
        // so failures do not fill the queue.
        if (AnalyticsPlatform::Current().Lumeno().IsInitialized()) {
            TrackEvent(Events::LumenoExceptionEvent(cause, std::string(message)));
        }
    } catch (...) {
        // Reporting must never throw into the failing caller.
    }
}

void AnalyticsService::StartAdjust()
{
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    Platform::IAttributionSdk& attribution = platform.Attribution();
    // Added before Start, so the first session can already carry them.
    attribution.AddSessionCallbackParameter("config_version_initial", m_gameContext.InitialConfigVersion);
    attribution.AddSessionCallbackParameter("config_version_current", m_gameContext.CurrentConfigVersion);
    attribution.AddSessionCallbackParameter("session_id", std::to_string(m_gameContext.SessionId));

    Platform::AttributionConfig config;
    config.appToken = platform.Lumeno().AttributionAppToken();
    config.environment = Platform::AttributionEnvironment::Production;
    // Captures the shared liveness record and not this, since the SDK could keep the callback
    // longer than the service lives.
    config.onAttributionChanged = [liveness = m_liveness](const Platform::AttributionRecord& record) {
        if (AnalyticsService* service = liveness->service.load()) {
            service->HandleAttributionChange(record);
        }
    };
    attribution.Start(config);
    platform.Lumeno().Log("Attribution SDK started");
}

void AnalyticsService::HandleAttributionChange(const Platform::AttributionRecord& attribution)
{
    // Called from the SDK callback, so exceptions are caught here and do not travel into the SDK.
    // The sends share one try: a throw in one skips those after it.
    try {
        AnalyticsPlatform& platform = AnalyticsPlatform::Current();
        const std::string adid = platform.Attribution().GetAdid();
        if (platform.Orlenta().IsDebugDevice()) {
            platform.Lumeno().Log(
                eng::Str("Attribution changed: network ", attribution.network, ", campaign ",
                         attribution.campaign, ", creative ", attribution.creative, ", adid ", MaskId(adid),
                         ", adgroup ", attribution.adgroup, ", tracker ", attribution.trackerToken, ", cost ",
                         attribution.costAmount ? std::to_string(*attribution.costAmount) : "none",
                         ", currency ", attribution.costCurrency));
        }
        // Sends the full adid; the debug log line above is the place where it is masked.
        platform.Orlenta().SendAttribution(attribution.network, attribution.campaign, attribution.creative,
                                           attribution.trackerToken, adid, attribution.adgroup);

        nlohmann::ordered_json info;
        info["adid"] = adid;
        info["network"] = attribution.network;
        info["campaign"] = attribution.campaign;
        info["adgroup"] = attribution.adgroup;
        info["creative"] = attribution.creative;
        info["trackerToken"] = attribution.trackerToken;
        info["currency"] = attribution.costCurrency;
        // A missing cost becomes JSON null, which keeps it apart from a real cost of 0. The
        // Firebase event below sends 0.0 in that case.
        info["cost"] = attribution.costAmount ? nlohmann::ordered_json(*attribution.costAmount)
                                              : nlohmann::ordered_json();
        // Invalid UTF-8 in a network or campaign name is replaced; with the default handler dump
        // would throw and the Firebase event would be skipped too.
        platform.Orlenta().SendEvent(
            "conversion_data", info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

        // The context is copied under the service lock; the builder's lock is
        // then taken on its own, so the lock order stays service, then builder.
        const GameContext context = Context();
        FirebaseEventBuilder::Handle("attribution_change")
            .WithContext(context)
            .WithMainLevel(context)
            .AddParameter("att_network", attribution.network)
            .AddParameter("att_campaign", attribution.campaign)
            .AddParameter("att_creative", attribution.creative)
            .AddParameter("att_adid", adid)
            .AddParameter("att_adgroup", attribution.adgroup)
            .AddParameter("att_tracker_token", attribution.trackerToken)
            .AddParameter("cost", attribution.costAmount.value_or(0.0))
            .AddParameter("currency", attribution.costCurrency)
            .LogEvent();
    } catch (...) {
        LogError("Failure while handling attribution change", ExceptionInfo::From(std::current_exception()));
    }
}

GameContext AnalyticsService::Context() const
{
    // The copy is made under the lock, so the caller gets one consistent state and can read it
    // with no lock held.
    std::lock_guard lock(m_lock);
    return m_gameContext;
}

std::size_t AnalyticsService::QueuedCallCount() const
{
    std::lock_guard lock(m_lock);
    return m_eventsQueue.size();
}

std::uint64_t AnalyticsService::DroppedCallCount() const
{
    std::lock_guard lock(m_lock);
    // Counts the drops since construction; reporting them in Track does not reset it.
    return m_droppedCalls;
}

}  // namespace Services::Analytics
