#pragma once

#include "platform/analytics/DependencyStatus.h"

#include "eng/scene/Component.h"

#include <memory>

namespace eng {
class MainThreadQueue;
}

namespace Services::Analytics {
class IAnalyticsService;
}

namespace Services {

// Starts the analytics SDK of the current analytics platform: when started it
// asks for the SDK's dependency check. The check completes on a thread of the
// SDK's own; its result is posted to the queue and handled on the main thread:
// "available" sets the event builder's ready flag (events built before wait in
// its queue), switches the SDK to debug logging on debug devices, logs
// "Firebase ready" and tracks a FirebaseInitEvent; any other status is
// reported through Lumeno::LogError and the flag stays off.
class FirebaseInit : public eng::Component {
public:
    ENG_COMPONENT(FirebaseInit)
    // The queue must outlive the component (the frame loop's queue). The
    // service is the one the init event goes to; none tracks nothing.
    explicit FirebaseInit(eng::MainThreadQueue* queue = nullptr,
                          std::weak_ptr<Analytics::IAnalyticsService> analytics = {});

    void Start() override;
    // The check's result, on the main thread.
    void OnDependenciesChecked(Platform::DependencyStatus status);

private:
    eng::MainThreadQueue* m_queue;
    std::weak_ptr<Analytics::IAnalyticsService> m_analytics;
};

}  // namespace Services
