/*
 * Turns analytics and crash calls into JSON records and queues them in the outbox, whose writer
 * thread does the disk work. LogEvent picks the durability from KeptEventNames and, for those
 * names, attaches a callback that marks the event durable in DurableEvents, the state shared with
 * the writer thread; WhenEventDurable waits on the same state. HasDurableEvent instead reads the
 * log files, so it also finds events of earlier runs. The dependency check has its own mutex and,
 * when delayed, its own thread, which the destructor stops and joins.
 */
#include "platform/analytics/DesktopAnalyticsSdk.h"

#include "eng/core/Log.h"

#include <filesystem>
#include <system_error>

namespace Platform {
namespace {

constexpr std::string_view kChannel = "analytics";

// The kind letter is stored because the number alone may not show it: Integer("level", 3) gives
// ["level","i",3] and Double("level", 3.0) gives ["level","d",3.0]. A NaN or infinite double is
// written as null by the JSON library.
nlohmann::ordered_json ParameterRow(const AnalyticsParameter& parameter)
{
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    row.push_back(parameter.name);
    if (const auto* text = std::get_if<0>(&parameter.value)) {
        row.push_back("s");
        row.push_back(*text);
    } else if (const auto* integer = std::get_if<1>(&parameter.value)) {
        row.push_back("i");
        row.push_back(*integer);
    } else {
        row.push_back("d");
        row.push_back(std::get<2>(parameter.value));
    }
    return row;
}

}  // namespace

DesktopAnalyticsSdk::DesktopAnalyticsSdk(JsonLinesOutbox& outbox, Options options)
    : m_outbox(outbox), m_options(options)
{
}

DesktopAnalyticsSdk::~DesktopAnalyticsSdk()
{
    {
        // Set under the lock so that a checker thread between testing m_stopping and going to
        // sleep cannot miss the wake-up. If the callback is already running, the join below waits
        // for it to end.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    if (m_checker.joinable()) {
        m_checker.join();
    }
}

void DesktopAnalyticsSdk::CheckDependencies(std::function<void(DependencyStatus)> onChecked)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_checkStarted) {
            eng::LogWarning(kChannel,
                            "The analytics dependency check was started twice; the second is ignored");
            return;
        }
        // Stays set for the life of the object, so one object runs at most one check, even after
        // the first has been answered.
        m_checkStarted = true;
        if (m_options.readiness == Readiness::Never || !onChecked) {
            return;
        }
        if (m_options.readiness == Readiness::Delayed) {
            const std::chrono::milliseconds delay = m_options.delay;
            // The thread captures this; that holds because the destructor joins it before the
            // members go away.
            m_checker = std::thread([this, delay, onChecked = std::move(onChecked)] {
                {
                    std::unique_lock wait(m_mutex);
                    // Returns true when the destructor asked to stop, false when the delay ran
                    // out. The lock is released before onChecked runs, so the callback does not
                    // hold up the destructor's own locking.
                    if (m_stopWake.wait_for(wait, delay, [this] { return m_stopping; })) {
                        return;
                    }
                }
                onChecked(DependencyStatus::Available);
            });
            return;
        }
    }
    // Ready at once: answered on the calling thread, so no thread that a busy
    // machine schedules late stands between a start and its first events
    // (callers post the answer to the main thread either way).
    onChecked(DependencyStatus::Available);
}

void DesktopAnalyticsSdk::SetDebugLogLevel(bool debug)
{
    m_outbox.Append(kEventsFile, {{"sink", "analytics"}, {"kind", "log_level"}, {"debug", debug}},
                    Durability::Buffered);
}

void DesktopAnalyticsSdk::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& parameter : parameters) {
        rows.push_back(ParameterRow(parameter));
    }
    const bool kept = KeptEventNames().contains(name);
    JsonLinesOutbox::DurableCallback onDurable;
    if (kept) {
        // Holds the shared state by shared_ptr rather than this, because the outbox may sync the
        // line and run the callback after this object is destroyed.
        onDurable = [events = m_durableEvents, text = std::string(name)](std::uint64_t) {
            events->Note(text);
        };
    }
    m_outbox.Append(
        kEventsFile,
        {{"sink", "analytics"}, {"kind", "event"}, {"name", std::string(name)}, {"params", std::move(rows)}},
        kept ? Durability::Synced : Durability::Buffered, std::move(onDurable));
}

// Runs on the outbox's writer thread once the event's line has been through a sync. It remembers
// the name for later WhenEventDurable calls and takes out the callbacks waiting for it, keeping
// their order.
void DesktopAnalyticsSdk::DurableEvents::Note(const std::string& name)
{
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex);
        durable.insert(name);
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->first == name) {
                ready.push_back(std::move(it->second));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Called without the mutex, so a callback may call WhenEventDurable again without deadlock. It
    // must not call the outbox's Flush or Close, which wait for this very thread.
    for (auto& callback : ready) {
        callback();
    }
}

void DesktopAnalyticsSdk::WhenEventDurable(std::string_view name, std::function<void()> onDurable)
{
    {
        std::lock_guard lock(m_durableEvents->mutex);
        // Test and registration share one lock, so Note cannot run between them and leave the
        // callback waiting. For a name outside KeptEventNames nothing calls Note, and the callback
        // would stay in the list.
        if (!m_durableEvents->durable.contains(name)) {
            m_durableEvents->waiting.emplace_back(std::string(name), std::move(onDurable));
            return;
        }
    }
    onDurable();
}

// Reads and parses whole log files until a match, so the cost grows with the logs. An unreadable
// folder gives an empty iteration and thus false.
bool DesktopAnalyticsSdk::HasDurableEvent(std::string_view name) const
{
    const std::string stem = std::filesystem::path(std::string(kEventsFile)).stem().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_outbox.Folder(), ec)) {
        const std::string file = entry.path().filename().string();
        // The prefix test takes in rotated files: the stem "analytics_service" matches both
        // "analytics_service.jsonl" and "analytics_service.1.jsonl".
        if (!file.starts_with(stem) || entry.path().extension() != ".jsonl") {
            continue;
        }
        for (const nlohmann::json& line : JsonLinesOutbox::ReadLines(entry.path())) {
            const auto kind = line.find("kind");
            const auto event = line.find("name");
            // The kind must match too, since a user property line also has a "name". The is_string
            // test has to come before get_ref, which throws on another type.
            if (kind != line.end() && *kind == "event" && event != line.end() && event->is_string() &&
                event->get_ref<const std::string&>() == name) {
                return true;
            }
        }
    }
    return false;
}

void DesktopAnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value)
{
    m_outbox.Append(kEventsFile,
                    {{"sink", "analytics"},
                     {"kind", "user_property"},
                     {"name", std::string(name)},
                     {"value", std::string(value)}},
                    Durability::Synced);
}

void DesktopAnalyticsSdk::RecordException(std::string_view typeName, std::string_view message,
                                          std::string_view stackTrace)
{
    // Synced, unlike the log lines and keys in the same file: with a full queue the exception is
    // still accepted while surrounding Buffered lines may be dropped.
    m_outbox.Append(kCrashFile,
                    {{"sink", "crash"},
                     {"kind", "nonfatal"},
                     {"type", std::string(typeName)},
                     {"message", std::string(message)},
                     {"trace", std::string(stackTrace)}},
                    Durability::Synced);
}

void DesktopAnalyticsSdk::CrashLog(std::string_view line)
{
    m_outbox.Append(kCrashFile, {{"sink", "crash"}, {"kind", "log"}, {"line", std::string(line)}},
                    Durability::Buffered);
}

void DesktopAnalyticsSdk::SetCrashCustomKey(std::string_view key, std::string_view value)
{
    m_outbox.Append(
        kCrashFile,
        {{"sink", "crash"}, {"kind", "key"}, {"key", std::string(key)}, {"value", std::string(value)}},
        Durability::Buffered);
}

// Adding a name here makes its events exempt from the queue bound, costs a sync for the batch that
// holds them, and lets WhenEventDurable answer for it. The transparent comparator allows lookup by
// string_view without a copy.
const std::set<std::string, std::less<>>& DesktopAnalyticsSdk::KeptEventNames()
{
    static const std::set<std::string, std::less<>> kNames = {
        "first_game_start",    "first_open",           "ad_revenue",          "ad_impression",
        "ads_earnings",        "soft_bought_for_hard", "room_filled_and_set", "decor_each_acquired",
        "soft_currency_moved", "hard_currency_moved",  "exception",
    };
    return kNames;
}

}  // namespace Platform
