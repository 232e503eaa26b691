#pragma once

#include "platform/analytics/IAnalyticsSdk.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

// The analytics SDK for tests: records every call in order and can be told
// to fail. The dependency check completes only when the test calls
// CompleteDependencyCheck, on the test's thread of choice. Thread-safe.
class RecordingAnalyticsSdk : public IAnalyticsSdk {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    struct CrashException {
        std::string typeName;
        std::string message;
        std::string stackTrace;
    };

    void CheckDependencies(std::function<void(DependencyStatus)> onChecked) override;
    void SetDebugLogLevel(bool debug) override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    bool IsCrashCollectionEnabled() const override;
    void RecordException(std::string_view typeName, std::string_view message,
                         std::string_view stackTrace) override;
    void CrashLog(std::string_view line) override;
    void SetCrashCustomKey(std::string_view key, std::string_view value) override;

    // Runs the pending dependency-check callback, if any, with the status.
    void CompleteDependencyCheck(DependencyStatus status);
    // While set, LogEvent throws std::runtime_error("analytics send failed")
    // for events of that name ("" for every event) instead of recording them.
    void FailLogEventsNamed(std::string name);
    void StopFailing();
    void SetCrashCollectionEnabled(bool enabled);

    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    std::vector<std::pair<std::string, std::string>> UserProperties() const;
    std::vector<CrashException> CrashExceptions() const;
    std::vector<std::string> CrashLogLines() const;
    std::vector<std::pair<std::string, std::string>> CrashCustomKeys() const;
    bool DebugLogLevel() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::function<void(DependencyStatus)> m_onChecked;
    bool m_failing = false;
    std::string m_failName;
    bool m_crashCollection = true;
    bool m_debugLogLevel = false;
    std::vector<Event> m_events;
    std::vector<std::pair<std::string, std::string>> m_userProperties;
    std::vector<CrashException> m_exceptions;
    std::vector<std::string> m_crashLog;
    std::vector<std::pair<std::string, std::string>> m_customKeys;
};

}  // namespace Platform
