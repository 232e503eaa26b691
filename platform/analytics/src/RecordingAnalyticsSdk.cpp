/*
 * Keeps analytics and crash calls in memory so that a test can read them back. Calls append copies
 * to lists, and the readers return copies of those lists, all under one mutex. Two things are
 * driven by the test: a dependency callback is only stored until CompleteDependencyCheck runs it,
 * and LogEvent throws while a failure set by FailLogEventsNamed is in force.
 */
#include "platform/analytics/RecordingAnalyticsSdk.h"

#include <stdexcept>

namespace Platform {

void RecordingAnalyticsSdk::CheckDependencies(std::function<void(DependencyStatus)> onChecked)
{
    std::lock_guard lock(m_mutex);
    // One slot only: a second call before completion replaces the first callback, which then never
    // runs.
    m_onChecked = std::move(onChecked);
}

void RecordingAnalyticsSdk::SetDebugLogLevel(bool debug)
{
    std::lock_guard lock(m_mutex);
    m_debugLogLevel = debug;
}

void RecordingAnalyticsSdk::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters)
{
    std::lock_guard lock(m_mutex);
    // An empty m_failName matches every event. The throw comes before the append, so a failed
    // event is never among the recorded ones.
    if (m_failing && (m_failName.empty() || m_failName == name)) {
        throw std::runtime_error("analytics send failed");
    }
    // The name and the parameter range are copied because the view and the span may refer to
    // memory that ends with the call.
    m_events.push_back(Event{std::string(name), {parameters.begin(), parameters.end()}});
}

void RecordingAnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    // Appended, not replaced: setting one name twice leaves two entries in call order, so a test
    // can see repeated calls.
    m_userProperties.emplace_back(name, value);
}

bool RecordingAnalyticsSdk::IsCrashCollectionEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_crashCollection;
}

void RecordingAnalyticsSdk::RecordException(std::string_view typeName, std::string_view message,
                                            std::string_view stackTrace)
{
    std::lock_guard lock(m_mutex);
    m_exceptions.push_back(
        CrashException{std::string(typeName), std::string(message), std::string(stackTrace)});
}

void RecordingAnalyticsSdk::CrashLog(std::string_view line)
{
    std::lock_guard lock(m_mutex);
    m_crashLog.emplace_back(line);
}

void RecordingAnalyticsSdk::SetCrashCustomKey(std::string_view key, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    m_customKeys.emplace_back(key, value);
}

void RecordingAnalyticsSdk::CompleteDependencyCheck(DependencyStatus status)
{
    std::function<void(DependencyStatus)> onChecked;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock but run after it is released. The mutex is not recursive, so a
        // callback that called back into this object would otherwise deadlock.
        onChecked = std::move(m_onChecked);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. A
        // second completion without a new CheckDependencies then does nothing.
        m_onChecked = nullptr;
    }
    if (onChecked) {
        onChecked(status);
    }
}

void RecordingAnalyticsSdk::FailLogEventsNamed(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_failing = true;
    m_failName = std::move(name);
}

void RecordingAnalyticsSdk::StopFailing()
{
    std::lock_guard lock(m_mutex);
    // The old name stays in m_failName but has no effect, since LogEvent tests m_failing first.
    m_failing = false;
}

void RecordingAnalyticsSdk::SetCrashCollectionEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_crashCollection = enabled;
}

std::vector<RecordingAnalyticsSdk::Event> RecordingAnalyticsSdk::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::string> RecordingAnalyticsSdk::EventNames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const Event& event : m_events) {
        names.push_back(event.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> RecordingAnalyticsSdk::UserProperties() const
{
    std::lock_guard lock(m_mutex);
    return m_userProperties;
}

std::vector<RecordingAnalyticsSdk::CrashException> RecordingAnalyticsSdk::CrashExceptions() const
{
    std::lock_guard lock(m_mutex);
    return m_exceptions;
}

std::vector<std::string> RecordingAnalyticsSdk::CrashLogLines() const
{
    std::lock_guard lock(m_mutex);
    return m_crashLog;
}

std::vector<std::pair<std::string, std::string>> RecordingAnalyticsSdk::CrashCustomKeys() const
{
    std::lock_guard lock(m_mutex);
    return m_customKeys;
}

bool RecordingAnalyticsSdk::DebugLogLevel() const
{
    std::lock_guard lock(m_mutex);
    return m_debugLogLevel;
}

void RecordingAnalyticsSdk::Clear()
{
    std::lock_guard lock(m_mutex);
    // Only the recorded lists are emptied. An armed failure, a waiting dependency callback and the
    // debug and crash collection flags carry over.
    m_events.clear();
    m_userProperties.clear();
    m_exceptions.clear();
    m_crashLog.clear();
    m_customKeys.clear();
}

}  // namespace Platform
