#pragma once

#include "platform/analytics/IAnalyticsSdk.h"
#include "platform/analytics/JsonLinesOutbox.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

// The analytics SDK on the desktop: every call becomes one line of the
// outbox, events and user properties in "analytics_service.jsonl", crash
// reporter calls in "crash.jsonl". Parameters are kept as an ordered array of
// [name, "s"|"i"|"d", value] so order and kind survive. Events whose names are
// in KeptEventNames (one-time and money events) are Synced; the rest Buffered.
class DesktopAnalyticsSdk : public IAnalyticsSdk {
public:
    enum class Readiness { Immediate, Delayed, Never };
    struct Options {
        Readiness readiness = Readiness::Immediate;
        // Wait before a Delayed check completes.
        std::chrono::milliseconds delay{0};
        bool crashCollection = true;
    };

    static constexpr std::string_view kEventsFile = "analytics_service.jsonl";
    static constexpr std::string_view kCrashFile = "crash.jsonl";

    // The outbox must outlive this object.
    DesktopAnalyticsSdk(JsonLinesOutbox& outbox, Options options);
    // Stops a dependency check still waiting (its callback then never runs).
    ~DesktopAnalyticsSdk() override;
    DesktopAnalyticsSdk(const DesktopAnalyticsSdk&) = delete;
    DesktopAnalyticsSdk& operator=(const DesktopAnalyticsSdk&) = delete;

    // The check completes on a thread of this object: at once for Immediate,
    // after the delay for Delayed, never for Never. A second call while one
    // waits replaces nothing and is ignored with a warning.
    void CheckDependencies(std::function<void(DependencyStatus)> onChecked) override;
    void SetDebugLogLevel(bool debug) override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    // For the events of KeptEventNames: once the event's line is synced.
    void WhenEventDurable(std::string_view name, std::function<void()> onDurable) override;
    // Looks through the event logs (current and rotated) for a whole line of this event.
    bool HasDurableEvent(std::string_view name) const override;
    bool IsCrashCollectionEnabled() const override { return m_options.crashCollection; }
    void RecordException(std::string_view typeName, std::string_view message,
                         std::string_view stackTrace) override;
    void CrashLog(std::string_view line) override;
    void SetCrashCustomKey(std::string_view key, std::string_view value) override;

    // Names of the events that happen once or carry money.
    static const std::set<std::string, std::less<>>& KeptEventNames();

private:
    // Which kept events are durable and who waits for them; shared with the
    // outbox's writer thread, which may outlive this object.
    struct DurableEvents {
        std::mutex mutex;
        std::set<std::string, std::less<>> durable;
        std::vector<std::pair<std::string, std::function<void()>>> waiting;
        void Note(const std::string& name);
    };

    JsonLinesOutbox& m_outbox;
    std::shared_ptr<DurableEvents> m_durableEvents = std::make_shared<DurableEvents>();
    const Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    bool m_checkStarted = false;
    std::thread m_checker;
};

}  // namespace Platform
