#pragma once

#include "platform/analytics/IAnalyticsSdk.h"

namespace Platform {

// The analytics SDK that is not there: every call is let go and nothing is
// kept; the dependency check never answers (an offline stand-in that must
// answer overrides it). Crash collection reads as off.
class NullAnalyticsSdk : public IAnalyticsSdk {
public:
    void CheckDependencies(std::function<void(DependencyStatus)>) override {}
    void SetDebugLogLevel(bool) override {}
    void LogEvent(std::string_view, std::span<const AnalyticsParameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    bool IsCrashCollectionEnabled() const override { return false; }
    void RecordException(std::string_view, std::string_view, std::string_view) override {}
    void CrashLog(std::string_view) override {}
    void SetCrashCustomKey(std::string_view, std::string_view) override {}
};

}  // namespace Platform
