#pragma once

#include <string>
#include <string_view>

namespace Core::Logger {

class IPlatformLogger;

// Diagnostic lines by named channel, each channel switched on or off. A line
// is the channel tag directly followed by the message:
//   ChannelLogger::Log("[Events]", "Fire reload state event") -> "[Events]Fire reload state event".
// A channel met for the first time is created switched on (and says so on
// itself). Nothing is written while no sink is set. Main thread only.
class ChannelLogger {
public:
    // The sink is not owned; pass nullptr before it dies.
    static void SetLogger(IPlatformLogger* logger);
    static IPlatformLogger* GetLogger();

    // An empty name fails the debug assertion; the entry is written anyway.
    static void SetChannel(std::string_view channel, bool enabled);
    static bool CanLog(std::string_view channel);
    static void Log(std::string_view channel, std::string_view message);
    // Passes the condition to the sink. Without a sink a false condition is
    // an assertion entry in the engine log naming the caller's file and line
    // (a test binary fails the test that wrote it).
    // (The builtins stand in for std::source_location, which not every
    // compiler we build with offers with the standard library we use.)
    static void Assert(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE());
};

}  // namespace Core::Logger
