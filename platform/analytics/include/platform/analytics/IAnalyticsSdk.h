#pragma once

#include "platform/analytics/AnalyticsParameter.h"
#include "platform/analytics/DependencyStatus.h"

#include <functional>
#include <span>
#include <string_view>

namespace Platform {

// The mobile analytics service and its crash reporter, as the game uses them.
// Every call is allowed from any thread and before the dependency check has
// completed; implementations serialise internally.
class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;

    // Starts the dependency check. onChecked runs once, later, on a thread of
    // the SDK's own (not the caller's), or never when the check never ends.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> onChecked) = 0;
    // Verbose SDK logging on or off.
    virtual void SetDebugLogLevel(bool debug) = 0;
    // One event with its parameters in the given order.
    virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    // Calls onDurable once, on any thread, as soon as an event of this name
    // logged by this SDK (before or after the call) is kept in the SDK's own
    // queue so that a killed process cannot lose it. SDKs without such a
    // queue call it at once.
    virtual void WhenEventDurable(std::string_view name, std::function<void()> onDurable)
    {
        (void)name;
        onDurable();
    }
    // Whether an event of this name is already kept in the SDK's own queue
    // from an earlier run; false for SDKs without one.
    virtual bool HasDurableEvent(std::string_view name) const
    {
        (void)name;
        return false;
    }

    // Crash reporter.
    virtual bool IsCrashCollectionEnabled() const = 0;
    // A non-fatal exception: its type name, message and stack trace (any may be empty).
    virtual void RecordException(std::string_view typeName, std::string_view message,
                                 std::string_view stackTrace) = 0;
    virtual void CrashLog(std::string_view line) = 0;
    virtual void SetCrashCustomKey(std::string_view key, std::string_view value) = 0;
};

}  // namespace Platform
