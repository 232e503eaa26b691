#pragma once

#include "platform/analytics/NullAnalyticsSdk.h"

namespace eng {
class MainThreadQueue;
}

namespace Pinbloom {

// The analytics SDK when its log cannot be written: it reports itself
// available (on the main thread, so the pipeline starts as usual) and lets
// every call go, keeping nothing, so a long session does not grow.
class OfflineAnalyticsSdk final : public Platform::NullAnalyticsSdk {
public:
    explicit OfflineAnalyticsSdk(eng::MainThreadQueue& queue) : m_queue(queue) {}

    void CheckDependencies(std::function<void(Platform::DependencyStatus)> onChecked) override;

private:
    eng::MainThreadQueue& m_queue;
};

}  // namespace Pinbloom
