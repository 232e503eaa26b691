/*
 * Sends each log message to stderr and to the subscribers, in the order they subscribed, under one
 * lock. LogCapture is such a subscriber: it stores copies of the messages for later searching.
 * Subscribers run on the thread that logs, with the lock held, so a slow one holds up logging on
 * other threads.
 */
#include "eng/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct LogState {
    // Recursive, so a subscriber that logs from its callback reaches the writing check instead of
    // deadlocking on its own thread.
    std::recursive_mutex mutex;
    std::vector<std::pair<std::uint64_t, Log::Subscriber>> subscribers;
    std::uint64_t nextId = 1;
    bool writing = false;
    // Atomic because it is switched and read without taking the mutex.
    std::atomic<bool> stderrEnabled{true};
};

LogState& State()
{
    static LogState* state = new LogState();  // never destroyed: logging works during static teardown
    return *state;
}

}  // namespace

const char* LogKindName(LogKind kind)
{
    switch (kind) {
        case LogKind::Log:
            return "info";
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
        case LogKind::Exception:
            return "exception";
        case LogKind::Assert:
            return "assert";
    }
    return "info";
}

void Log::Write(LogKind kind, std::string_view channel, std::string_view message)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The nested message is dropped entirely, from stderr as well.
    if (s.writing) {
        return;  // a subscriber logging from inside its callback would recurse
    }
    if (s.stderrEnabled.load(std::memory_order_relaxed)) {
        // Views need not end in a zero byte, so their lengths are passed as precisions.
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", LogKindName(kind), static_cast<int>(channel.size()),
                     channel.data(), static_cast<int>(message.size()), message.data());
    }
    s.writing = true;
    for (auto& [id, subscriber] : s.subscribers) {
        subscriber(kind, channel, message);
    }
    s.writing = false;
}

// The returned id is what Unsubscribe needs. Ids start at 1 and are not reused after an
// unsubscribe.
std::uint64_t Log::Subscribe(Subscriber subscriber)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::uint64_t id = s.nextId++;
    s.subscribers.emplace_back(id, std::move(subscriber));
    return id;
}

// Waits for a message being delivered on another thread; an unknown id changes nothing.
void Log::Unsubscribe(std::uint64_t id)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.subscribers, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrEnabled(bool enabled)
{
    State().stderrEnabled.store(enabled);
}

bool Log::StderrEnabled()
{
    return State().stderrEnabled.load();
}

// Has its own mutex, so captured entries can be read without holding up the log.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>())
{
    // The callback holds only a weak reference, so the subscription does not keep the entries
    // alive once the capture is gone.
    std::weak_ptr<State> weak = m_state;
    m_id = Log::Subscribe([weak](LogKind kind, std::string_view channel, std::string_view message) {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->entries.push_back({kind, std::string(channel), std::string(message)});
        }
    });
}

LogCapture::~LogCapture()
{
    Log::Unsubscribe(m_id);
}

// Returns a copy, which later messages do not alter.
std::vector<LogCapture::Entry> LogCapture::Entries() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->entries;
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

// Counts messages, not occurrences: a message containing the text twice adds one. Channels are not
// searched.
std::size_t LogCapture::Count(std::string_view text) const
{
    std::lock_guard lock(m_state->mutex);
    std::size_t n = 0;
    for (const Entry& e : m_state->entries) {
        if (e.message.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void LogCapture::Clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->entries.clear();
}

}  // namespace eng
