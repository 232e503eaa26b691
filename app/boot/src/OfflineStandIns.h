#pragma once

#include "platform/analytics/IAnalyticsSdk.h"
#include "platform/attribution/IAttributionSdk.h"

namespace eng {
class MainThreadQueue;
}

namespace Pinbloom {

// The analytics SDK when its log cannot be written: it reports itself
// available (on the main thread, so the pipeline starts as usual) and lets
// every call go, keeping nothing, so a long session does not grow.
class OfflineAnalyticsSdk final : public Platform::IAnalyticsSdk {
public:
    explicit OfflineAnalyticsSdk(eng::MainThreadQueue& queue) : m_queue(queue) {}

    void CheckDependencies(std::function<void(Platform::DependencyStatus)> onChecked) override;
    void SetDebugLogLevel(bool) override {}
    void LogEvent(std::string_view, std::span<const Platform::AnalyticsParameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    bool IsCrashCollectionEnabled() const override { return false; }
    void RecordException(std::string_view, std::string_view, std::string_view) override {}
    void CrashLog(std::string_view) override {}
    void SetCrashCustomKey(std::string_view, std::string_view) override {}

private:
    eng::MainThreadQueue& m_queue;
};

// The attribution SDK when its log cannot be written: switched off, so
// nothing is sent and no milestone counts as kept (the next start sends it).
class OfflineAttributionSdk final : public Platform::IAttributionSdk {
public:
    void AddSessionCallbackParameter(std::string_view, std::string_view) override {}
    void Start(const Platform::AttributionConfig&) override {}
    bool IsEnabled() const override { return false; }
    std::string GetAdid() const override { return {}; }
    std::optional<Platform::AttributionRecord> GetAttribution() const override { return std::nullopt; }
    void TrackEvent(std::string_view, std::optional<double>, std::string_view, KeptCallback) override {}
};

}  // namespace Pinbloom
