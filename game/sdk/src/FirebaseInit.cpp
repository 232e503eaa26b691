/*
 * Asks the analytics SDK to check Firebase's dependencies and, once they are available, marks the
 * event builder ready and reports the init event. The answer is posted to the queue before it
 * touches the component, so the work after the check runs where that queue is drained.
 */
#include "game/sdk/FirebaseInit.h"

#include "game/sdk/Lumeno.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/FirebaseInitEvent.h"
#include "game/analytics/IAnalyticsService.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <stdexcept>
#include <string>

namespace Services {

FirebaseInit::FirebaseInit(eng::MainThreadQueue* queue, std::weak_ptr<Analytics::IAnalyticsService> analytics)
    : m_queue(queue), m_analytics(std::move(analytics))
{
}

void FirebaseInit::Start()
{
    // Resolved before the call, so the callback captures a plain pointer and does not read the
    // component's members.
    eng::MainThreadQueue* queue = m_queue != nullptr ? m_queue : &eng::MainThreadQueue::Main();
    // A handle and not a bare pointer: if the component is gone when the answer is handled, Get()
    // gives null and the status is dropped.
    const eng::Handle<FirebaseInit> self(this);
    // May run on the SDK's own thread: only hands the status on.
    Analytics::AnalyticsPlatform::Current().AnalyticsSdk().CheckDependencies(
        [queue, self](Platform::DependencyStatus status) {
            queue->Post([self, status] {
                if (FirebaseInit* init = self.Get()) {
                    init->OnDependenciesChecked(status);
                }
            });
        });
}

void FirebaseInit::OnDependenciesChecked(Platform::DependencyStatus status)
{
    // Any other status ends here, so the builder is not marked ready and no init event is sent.
    if (status != Platform::DependencyStatus::Available) {
        const std::string message =
            eng::Str("Could not resolve all Firebase dependencies: ", Platform::DependencyStatusName(status));
        Lumeno::LogError(message, Analytics::ExceptionInfo::From(std::runtime_error(message)));
        return;
    }
    if (Lumeno::IsDebugDevice()) {
        Analytics::AnalyticsPlatform::Current().AnalyticsSdk().SetDebugLogLevel(true);
    }
    Analytics::FirebaseEventBuilder::SetFirebaseReady();
    Lumeno::Log("Firebase ready");
    // Straight to the service, which keeps events until the SDK is published.
    if (const auto analytics = m_analytics.lock()) {
        analytics->TrackEvent(Analytics::Events::FirebaseInitEvent());
    }
}

}  // namespace Services
