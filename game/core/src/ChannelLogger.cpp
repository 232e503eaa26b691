/*
 * Passes log lines and assertions to a replaceable platform logger, with a table that switches
 * channels on or off. Log asks CanLog, which registers and enables a channel the first time it is
 * seen. Without a logger, log lines are dropped, while a failed assertion goes to the engine log.
 */
#include "game/core/ChannelLogger.h"

#include "game/core/IPlatformLogger.h"

#include "eng/core/Log.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace Core::Logger {

namespace {

// The is_transparent member lets find take a string_view without building a std::string for each
// lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept
    {
        return std::hash<std::string_view>{}(name);
    }
};

using ChannelTable = std::unordered_map<std::string, bool, NameHash, std::equal_to<>>;

// Not owned here, so the logger must stay alive until another one or null is set.
IPlatformLogger* g_platformLogger = nullptr;

ChannelTable& LoggerChannelsTable()
{
    // Built on first use, so a static initializer elsewhere can log before this file's globals are
    // set up.
    static ChannelTable table;
    return table;
}

}  // namespace

void ChannelLogger::SetLogger(IPlatformLogger* logger)
{
    g_platformLogger = logger;
}

IPlatformLogger* ChannelLogger::GetLogger()
{
    return g_platformLogger;
}

void ChannelLogger::SetChannel(std::string_view channel, bool enabled)
{
    ChannelTable& table = LoggerChannelsTable();
    Assert(!channel.empty());
    auto it = table.find(channel);
    if (it == table.end()) {
        table.emplace(std::string(channel), enabled);
    } else {
        it->second = enabled;
    }
}

bool ChannelLogger::CanLog(std::string_view channel)
{
    ChannelTable& table = LoggerChannelsTable();
    auto it = table.find(channel);
    if (it == table.end()) {
        // Registered before the notice is logged: Log calls CanLog again, and without the entry
        // the two would call each other endlessly.
        SetChannel(channel, true);
        std::string notice = "Channel ";
        notice.append(channel).append(" created automatically");
        Log(channel, notice);
        return true;
    }
    return it->second;
}

void ChannelLogger::Log(std::string_view channel, std::string_view message)
{
    // CanLog is tested first, so a new channel is registered even when no logger is set.
    if (!CanLog(channel) || g_platformLogger == nullptr) {
        return;
    }
    std::string line;
    line.reserve(channel.size() + message.size());
    line.append(channel).append(message);
    g_platformLogger->Log(line);
}

void ChannelLogger::Assert(bool condition, const char* file, int line)
{
    if (g_platformLogger != nullptr) {
        g_platformLogger->Assert(condition);
        return;
    }
    if (!condition) {
        eng::Log::Write(eng::LogKind::Assert, "game", eng::Str("Assertion failed at ", file, ":", line));
    }
}

}  // namespace Core::Logger
