#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The kinds of log entry, in the order of severity the game's log stream uses.
enum class LogKind { Log, Warning, Error, Exception, Assert };

const char* LogKindName(LogKind kind);

// Concatenates its arguments with operator<< into one string: Str("ball ", 3, " lost").
template <class... Args>
std::string Str(const Args&... args)
{
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// The engine log. Every entry has a kind, a channel ("engine", "store", a game
// channel name) and a message. Entries go to standard error (unless silenced)
// and to every subscriber, in the order of writing. Callable from any thread;
// subscribers are called on the writing thread under the log's lock, so a
// subscriber must not write to the log itself (such writes are dropped).
class Log {
public:
    using Subscriber = std::function<void(LogKind kind, std::string_view channel, std::string_view message)>;

    static void Write(LogKind kind, std::string_view channel, std::string_view message);

    // Returns an id for Unsubscribe. Subscribers outlive nothing: unsubscribe
    // before the captured state dies.
    static std::uint64_t Subscribe(Subscriber subscriber);
    static void Unsubscribe(std::uint64_t id);

    // Standard error output on or off (tests silence it to keep their output short).
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
};

inline void LogInfo(std::string_view channel, std::string_view message)
{
    Log::Write(LogKind::Log, channel, message);
}
inline void LogWarning(std::string_view channel, std::string_view message)
{
    Log::Write(LogKind::Warning, channel, message);
}
inline void LogError(std::string_view channel, std::string_view message)
{
    Log::Write(LogKind::Error, channel, message);
}

// Records every entry written while it lives; tests use it to assert log lines.
class LogCapture {
public:
    struct Entry {
        LogKind kind;
        std::string channel;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the entries so far (thread-safe).
    std::vector<Entry> Entries() const;
    // True if some entry's message contains the text.
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::uint64_t m_id;
};

}  // namespace eng
